#include "page/coloring.h"

#include "base/long_operation.h"
#include "page/buffers.h"
#include "page/clear.h"
#include "page/fill.h"
#include "page/page_image.h"
#include "page/page_list.h"
#include "page/palette.h"

LRESULT OnPageClick(HWND hwnd, LPARAM lParam) {
  const int x = int(LOWORD(lParam)) - PAGE_LEFT, y = int(HIWORD(lParam)) - PAGE_TOP;
  if (x < 0 || y < 0 || x >= PAGE_WIDTH || y >= PAGE_HEIGHT || !lpDib) return 0;
  const BYTE v = lpDib[size_t(PAGE_HEIGHT - 1 - y) * PAGE_WIDTH + size_t(x)];
  if (v == PAL_LINE || v == iCurrentColor) return 0;
  {
    LongOperation busy(hwnd);
    FloodFill(x, y, BYTE(iCurrentColor));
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
    ClearPage();
  }
  bmfPage.bfReserved1 = 1;
  bPageColored = 0;  // new again: nothing of the child's left to keep
  SetFocus(hwnd);
  return 0;
}
