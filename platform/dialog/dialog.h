// The dialog manager's window class and the state it keeps for each dialog.
#pragma once

#include "windows.h"

namespace hb::dialog {

inline constexpr const char* kDialogClass = "#32770";

// Registers the standard dialog class; part of the system classes.
void RegisterDialogClass();

}  // namespace hb::dialog
