// Coloring the page: the fill on a click and the Clear command. Both are long
// operations that keep the program busy while they run and throw away the
// input given meanwhile.
#pragma once

#include <windows.h>

LRESULT OnPageClick(HWND hwnd, LPARAM lParam);
LRESULT OnClearCommand(HWND hwnd);
