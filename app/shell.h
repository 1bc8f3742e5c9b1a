// Start-up and shutdown of the program and its main window.
#pragma once

#include <windows.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
void RegisterMainClass(HINSTANCE hInstance);
BOOL InitInstance(HINSTANCE hInstance, int nCmdShow);
LRESULT OnCreate(HWND hwnd);
// Releases what start-up made, restores the display and ends the message loop.
LRESULT AppShutdown(HWND hwnd);
int MemoryAlert(DWORD bytes);
// Removes the messages of the range queued for the window: the input given
// while it was busy. A WM_QUIT passes every filter; it is posted again for
// the main loop and the flush stops there (false).
bool DropQueuedMessages(HWND hwnd, UINT first, UINT last);
