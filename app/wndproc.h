// The main window procedure: where input arrives, where the screen is painted,
// and the one road every button command takes.
#pragma once

#include <windows.h>

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Called by the main loop after every message: carries out a close or a
// destruction (DestroyFromMainLoop) asked for meanwhile by code that could
// not do it at once.
void CarryOutPendingEnding();
