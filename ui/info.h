// The Info dialog, with its way to the About and Print options dialogs, and
// the About dialog.
#pragma once

#include <windows.h>

INT_PTR CALLBACK InfoDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
