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
