// Printing. Provisional: the print options and the print job arrive later.
#pragma once

#include <windows.h>

#include "print/print_option.h"

int PrintPage(HWND hwnd);
