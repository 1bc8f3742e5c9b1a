// The intro screen the program opens on, and the ending screen it closes through.
#pragma once

#include <windows.h>

// The whole intro, composed off screen and copied in one piece.
void PaintIntroScreen(HDC target);
// The intro's OK: the page screen is set up by the main window's next paint.
LRESULT LeaveIntro(HWND hwnd);
INT_PTR CALLBACK EndingDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
