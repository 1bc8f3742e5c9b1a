// The Info dialog, with its way to the About and Printing Options dialogs,
// and those two dialogs: their procedures and their control lists.
#pragma once

#include <windows.h>

#include "ui/dialogs.h"

extern const ControlDescription InfoControls[];
extern const ControlDescription PrintOptionsControls[];
extern const ControlDescription AboutControls[];

INT_PTR CALLBACK InfoDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// Shows the print setting and saves the method chosen with OK.
INT_PTR CALLBACK PrintOptionsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
