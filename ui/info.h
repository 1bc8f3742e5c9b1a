// The Info dialog, with its way to the About and Printing Options dialogs,
// and those two dialogs: their procedures and their control lists.
#pragma once

#include <windows.h>

#include "ui/dialogs.h"

extern const ControlDescription InfoControls[];
extern const ControlDescription PrintOptionsControls[];
extern const ControlDescription AboutControls[];

// A credit line of About sits on the light card (AboutTextFrame, 324 pixels
// wide, its face 4 pixels in) and keeps 8 pixels from the card's rim each
// side: one too long for that is drawn in a smaller size of its face.
inline constexpr int kAboutLineRoom = 324 - 2 * 4 - 2 * 8;
// The pixels About's line `id` may take (0 for a control that is no line).
int AboutLineRoom(int id);

INT_PTR CALLBACK InfoDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Shows the print setting and saves the method chosen with OK.
INT_PTR CALLBACK PrintOptionsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
