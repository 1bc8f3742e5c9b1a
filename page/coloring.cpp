#include "page/coloring.h"

#include "app/shell.h"
#include "app/state.h"
#include "page/buffers.h"
#include "page/clear.h"
#include "page/fill.h"
#include "page/page_image.h"
#include "page/palette.h"

namespace {

// Busy, not only disabled: the animations' own message loops can have the
// window enabled again under them (a page-screen paint does), and then only
// bBusy keeps a page change, a second fill or a clear from starting inside
// the running one.
void BeginLongOperation(HWND hwnd) {
  bBusy = 1;
  hCurCursor = hWaitCursor;
  SetCursor(hCurCursor);
  EnableWindow(hwnd, FALSE);
}

void EndLongOperation(HWND hwnd) {
  EnableWindow(hwnd, TRUE);
  // A shortcut key taken while the window was enabled under the operation
  // posted its command; it belongs to the input given meanwhile.
  DropQueuedMessages(hwnd, WM_KEYFIRST, WM_KEYLAST) && DropQueuedMessages(hwnd, WM_MOUSEMOVE, WM_MBUTTONDBLCLK) &&
      DropQueuedMessages(hwnd, WM_COMMAND, WM_COMMAND);
  bBusy = 0;
}

// The cursor is chosen again for wherever the pointer is now.
void AfterLongOperation(HWND hwnd) {
  GetCursorPos(&ptMouse);
  PostMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(ptMouse.x, ptMouse.y));
  SetFocus(hwnd);
}

}  // namespace

LRESULT OnPageClick(HWND hwnd, LPARAM lParam) {
  const int x = int(LOWORD(lParam)) - PAGE_LEFT, y = int(HIWORD(lParam)) - PAGE_TOP;
  if (x < 0 || y < 0 || x >= PAGE_WIDTH || y >= PAGE_HEIGHT || !lpDib) return 0;
  const BYTE v = lpDib[size_t(PAGE_HEIGHT - 1 - y) * PAGE_WIDTH + size_t(x)];
  if (v == PAL_LINE || v == iCurrentColor) return 0;
  BeginLongOperation(hwnd);
  FloodFill(x, y, BYTE(iCurrentColor));
  EndLongOperation(hwnd);
  bmfPage.bfReserved1 = 0;  // colored since the last clear
  AfterLongOperation(hwnd);
  return 0;
}

LRESULT OnClearCommand(HWND hwnd) {
  if (bmfPage.bfReserved1 != 0 || !lpDib) return 0;
  BeginLongOperation(hwnd);
  ClearPage();
  EndLongOperation(hwnd);
  bmfPage.bfReserved1 = 1;
  AfterLongOperation(hwnd);
  return 0;
}
