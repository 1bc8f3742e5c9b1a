// The display switched to 800 x 600 at 32 bits per pixel while the program
// runs, with the main window owning the full screen.
#pragma once

#include <windows.h>
#include <ddraw.h>

extern LPDIRECTDRAW lpDD;

// 1 when the display is in the new mode; failures are only logged.
int SetFullScreenMode();
// Back to the mode the display had; does nothing the second time.
int RestoreScreenMode();
