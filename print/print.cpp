#include "print/print.h"

int LoadPrintOption() { return 1; }
int PrintPage(HWND) { return 0; }
