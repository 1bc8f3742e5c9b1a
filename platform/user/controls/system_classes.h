// The window classes the system provides to every program ("button", the
// message box's own class, ...).
#pragma once

#include "windows.h"

namespace hb::controls {

// Registers the system classes; the window manager calls it once before the
// first window is created.
void RegisterSystemClasses();

// Gives the desktop window the program's icon, taken from a top-level
// window's class when it is first shown.
void ApplyWindowIcon(HICON icon);

}  // namespace hb::controls
