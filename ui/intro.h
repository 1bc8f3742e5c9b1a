// The intro screen the program opens on, and the ending screen it closes through.
#pragma once

#include <windows.h>

#include "ui/dialogs.h"

extern const ControlDescription EndingControls[];

// The intro's dotted background and its panel's shadow, 8 x 8 tiles loaded at start-up.
extern HBITMAP hbmDotPattern;
extern HBITMAP hbmDotPatternShadow;

// The whole intro, composed off screen and copied in one piece.
void PaintIntroScreen(HDC target);
// The intro's OK: the page screen is set up by the main window's next paint.
LRESULT LeaveIntro(HWND hwnd);
INT_PTR CALLBACK EndingDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
