// Coloring the page: the fill on a click and the Clear command, and taking
// either back. The fill and the clear are long operations that keep the
// program busy while they run and throw away the input given meanwhile; each
// leaves a step in PageUndo.
#pragma once

#include <windows.h>

LRESULT OnPageClick(HWND hwnd, LPARAM lParam);
LRESULT OnClearCommand(HWND hwnd);
// The current page's newest fill or clear taken back, and only what it changed
// drawn again. Nothing when there is nothing to take back.
LRESULT OnUndoCommand(HWND hwnd);
