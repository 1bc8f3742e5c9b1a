// Printing. Provisional: the print options and the print job arrive later.
#pragma once

#include <windows.h>

int LoadPrintOption();
int PrintPage(HWND hwnd);
