#include "print/print.h"

int PrintPage(HWND) { return 0; }
