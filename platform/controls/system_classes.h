// The window classes the system provides to every program ("button", the
// message box's own class, ...).
#pragma once

#include "windows.h"

namespace hb::controls {

// Registers the system classes: program start-up calls it once, before
// WinMain; a test that makes system windows without it calls it itself.
void RegisterSystemClasses();

}  // namespace hb::controls
