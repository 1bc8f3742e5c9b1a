#include "page/coloring.h"

LRESULT OnPageClick(HWND, LPARAM) { return 0; }
LRESULT OnClearCommand(HWND) { return 0; }
