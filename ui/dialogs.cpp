#include "ui/dialogs.h"

void InitDialogTable() {}

INT_PTR RunDialog(HWND, int, DLGPROC, LPARAM) { return 0; }
