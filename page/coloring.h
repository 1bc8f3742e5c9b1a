// Coloring the page: the fill on a click and the Clear command. Provisional
// until the fill and clear animations arrive: clicks and Clear do nothing.
#pragma once

#include <windows.h>

LRESULT OnPageClick(HWND hwnd, LPARAM lParam);
LRESULT OnClearCommand(HWND hwnd);
