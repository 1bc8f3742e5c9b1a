// Who gets the keyboard, who holds the pointer, which top-level window is
// active, and whether the program itself is the desktop's active one.
#pragma once

#include "user/window.h"

namespace hb::user {

// Makes a top-level window the active one and raises it: WM_ACTIVATE to the
// old and the new window, after WM_ACTIVATEAPP(TRUE) to every top-level
// window when this is the program's first activation. Later activations of
// the program as a whole come from the desktop (ProgramActivated).
void Activate(Window* w);
// A top-level window is going away or hiding: activation passes to its owner,
// or else to the topmost other visible enabled top-level window.
void PassActivationOn(Window* leaving);
// The desktop activated or deactivated the program (a backend event).
void ProgramActivated(bool active);

// The window holding the focus or the capture is inside w's subtree (w
// included): they are dropped, with the usual messages.
void DropFocusAndCaptureIn(Window* w);

HWND FocusWindow();
HWND CaptureWindow();
HWND ActiveWindow();

}  // namespace hb::user
