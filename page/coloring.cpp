/*
 * Turns a click, the clear command and the undo command into changes of the page pixels. Click and
 * clear make their change between PageUndo.Begin and PageUndo.End, which is what the undo command
 * relies on. The flag bfReserved1 goes with the pixels: 1 after a clear, 0 after a fill.
 */
#include "page/coloring.h"

#include "base/long_operation.h"
#include "base/state.h"
#include "page/buffers.h"
#include "page/clear.h"
#include "page/fill.h"
#include "page/page_image.h"
#include "page/page_list.h"
#include "page/palette.h"
#include "page/sounds.h"
#include "page/undo.h"

LRESULT OnPageClick(HWND hwnd, LPARAM lParam) {
  // LOWORD and HIWORD are unsigned: a coordinate of -1 arrives as 65535 and is refused by the
  // upper bound.
  const int x = int(LOWORD(lParam)) - PAGE_LEFT, y = int(HIWORD(lParam)) - PAGE_TOP;
  if (x < 0 || y < 0 || x >= PAGE_WIDTH || y >= PAGE_HEIGHT || !lpDib) return 0;
  const BYTE v = lpDib[size_t(PAGE_HEIGHT - 1 - y) * PAGE_WIDTH + size_t(x)];
  if (v == PAL_LINE || v == iCurrentColor) return 0;
  {
    LongOperation busy(hwnd);
    // Begin has to run while the pixels and the flag are both still unchanged.
    PageUndo.Begin(iCurrentPage, lpDib, bmfPage.bfReserved1);
    FloodFill(x, y, BYTE(iCurrentColor));
    PageUndo.End(lpDib);
  }
  bmfPage.bfReserved1 = 0;  // colored since the last clear
  bPageColored = 1;
  SetFocus(hwnd);
  return 0;
}

LRESULT OnClearCommand(HWND hwnd) {
  if (bmfPage.bfReserved1 != 0 || !lpDib) return 0;
  {
    LongOperation busy(hwnd);
    PageUndo.Begin(iCurrentPage, lpDib, bmfPage.bfReserved1);
    ClearPage();
    PageUndo.End(lpDib);
  }
  bmfPage.bfReserved1 = 1;
  bPageColored = 0;  // new again: nothing of the child's left to keep
  SetFocus(hwnd);
  return 0;
}

LRESULT OnUndoCommand(HWND hwnd) {
  // The keys stay with the main window, whether or not there was a step.
  SetFocus(hwnd);
  WORD flag = 0;
  RECT changed{};
  if (!lpDib || !bPageLoaded || !PageUndo.Undo(iCurrentPage, lpDib, &flag, &changed)) return 0;
  bmfPage.bfReserved1 = flag;
  PlaySoundOnce(SOUND_CLICK);
  HDC hdc = GetDC(hWndMain);
  DrawPagePart(hdc, changed);
  ReleaseDC(hWndMain, hdc);
  return 0;
}
