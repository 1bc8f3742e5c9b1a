// The system "static" class: a text line (SS_LEFT, SS_CENTER, SS_RIGHT) in
// the font it is given, in the colors and with the background brush that its
// parent answers to WM_CTLCOLORSTATIC (the null brush leaves the parent's
// picture beneath), or an icon (SS_ICON) at the system icon size.
#pragma once

#include "windows.h"

namespace hb::controls {

inline constexpr const char* kStaticClass = "static";
inline constexpr int kStaticExtraBytes = 2 * sizeof(LONG_PTR);  // the font, the icon

LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Invalidates the part of the parent under a control, erasing it, so that a
// control drawn over the parent's picture is drawn again on a clean picture.
void RedrawParentUnder(HWND control);

}  // namespace hb::controls
