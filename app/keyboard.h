// Keyboard shortcuts, which press the on-screen buttons, and the choice of
// pointer cursor on the page screen.
#pragma once

#include <windows.h>

LRESULT OnChar(HWND hwnd, WPARAM ch);
LRESULT OnKeyDown(HWND hwnd, WPARAM vk);
LRESULT OnMouseMove(LPARAM lParam);
// Returns once at least ms milliseconds of the system tick count have passed;
// no messages are handled meanwhile.
void WaitTicks(DWORD ms);
