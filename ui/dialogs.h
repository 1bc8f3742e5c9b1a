// Dialogs built from descriptions at run time. Provisional: no dialog is
// built yet, so every run ends at once as a dialog that could not be built.
#pragma once

#include <windows.h>

void InitDialogTable();
INT_PTR RunDialog(HWND owner, int index, DLGPROC proc, LPARAM param);
