// Where windows are, which are shown, and which is under a point.
#pragma once

#include "user/window.h"

namespace hb::user {

// Shows or hides without WM_SHOWWINDOW: what has to be painted again is
// invalidated, the screen marked, and a hidden window gives up activation,
// focus and capture.
void SetShown(Window* w, bool shown);

// The desktop's name for the program is its main window's text, from the
// window's first showing on.
void TellDesktopTitle(const Window* w);

// A top-level window to the top of the z-order (owned windows above it).
void RaiseWindow(Window* w);

// The deepest visible window under a screen point, children tried in
// z-order. WM_NCHITTEST is asked of each candidate, and one answering
// HTTRANSPARENT is looked through. `skipDisabledChildren` stops the descent
// at a disabled child, as WindowFromPoint does; input routing keeps it, so
// that the input is dropped. *hitTest gets the candidate's answer.
Window* WindowAtPoint(POINT screen, bool skipDisabledChildren, int* hitTest);

}  // namespace hb::user
