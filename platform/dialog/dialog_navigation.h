// The dialog manager's keyboard: which control Tab, the arrows, Enter,
// Escape and mnemonics lead to, asked of the controls by WM_GETDLGCODE.
#pragma once

#include "windows.h"

namespace hb::dialog {

// Gives a control of the dialog the focus, and the default frame with it.
void SetDialogFocus(HWND dialog, HWND control);

// The default frame follows the focus among push buttons; when the focus is
// elsewhere it goes back to the dialog's default button (DM_GETDEFID), so the
// button Enter would press is always the one that looks it.
void FollowFocusWithDefault(HWND dialog);

}  // namespace hb::dialog
