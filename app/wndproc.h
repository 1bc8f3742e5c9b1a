// The main window procedure: where input arrives, where the screen is painted,
// and the one road every button command takes.
#pragma once

#include <windows.h>

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
