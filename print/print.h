// Printing: the print setting, and the print job (provisional: it arrives later).
#pragma once

#include <windows.h>

#include "print/print_option.h"

int PrintPage(HWND hwnd);
