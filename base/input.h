// Throwing away the input that reached the main window while it could not act on it.
#pragma once

#include <windows.h>

// Removes the messages of the range queued for the window: the input given
// while it was busy. A WM_QUIT passes every filter; it is posted again for
// the main loop and the flush stops there (false).
bool DropQueuedMessages(HWND hwnd, UINT first, UINT last);
