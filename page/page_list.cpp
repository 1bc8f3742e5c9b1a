#include "page/page_list.h"

#include "app/shell.h"
#include "app/state.h"
#include "app/strings.h"
#include "page/buffers.h"
#include "page/page_image.h"
#include "ui/border.h"

const char* const PageFiles[PAGE_COUNT] = {"bones.col",  "duck.col",   "parrots.col",
                                           "pig.col",    "spider.col", "buy_me.col"};
const int PageTitleRows[PAGE_COUNT] = {TITLE_BONES, TITLE_DUCK,   TITLE_PARROTS,
                                       TITLE_PIG,   TITLE_SPIDER, TITLE_BUY_ME};

namespace {

void GiveUp() {
  MessageBoxA(hWndMain, LoadStr(9, 0), LoadStr(5, 1), MB_OK);
  AppShutdown(hWndMain);
}

// Saves the page being left and walks the circle in one direction until a page
// loads. At most one full turn: the page just left is the last one tried.
int StepPage(HWND hwnd, int direction) {
  if (!bPageLoaded || !lpDib) return 0;
  SavePage(PageFiles[iCurrentPage]);
  int page = iCurrentPage;
  for (int attempt = 0; attempt < PAGE_COUNT; ++attempt) {
    page = (page + direction + PAGE_COUNT) % PAGE_COUNT;
    if (!LoadPage(PageFiles[page])) continue;
    iCurrentPage = page;
    HDC hdc = GetDC(hWndMain);
    DrawPage(hdc);
    ReleaseDC(hWndMain, hdc);
    hdc = GetDC(hwnd);
    DrawPageTitle(hdc);
    ReleaseDC(hwnd, hdc);
    SetFocus(hwnd);
    return 0;
  }
  GiveUp();
  return 0;
}

}  // namespace

int FindFirstPage() {
  while (!LoadPage(PageFiles[iCurrentPage])) {
    if (iCurrentPage == PAGE_COUNT - 1) {
      GiveUp();
      return 0;
    }
    ++iCurrentPage;
  }
  return 1;
}

int SavePageOnEnding() {
  static bool saved = false;
  if (saved || !bPageLoaded) return 0;
  saved = true;
  return SavePage(PageFiles[iCurrentPage]);
}

int NextPage(HWND hwnd) { return StepPage(hwnd, +1); }
int PrevPage(HWND hwnd) { return StepPage(hwnd, -1); }

void DrawPageTitle(HDC hdc) {
  HDC titles = CreateCompatibleDC(hdc);
  SelectObject(titles, hbmTitles);
  BitBlt(hdc, TITLE_LEFT, TITLE_TOP, TITLE_WIDTH, TITLE_BAND_HEIGHT, titles, 0,
         TITLE_BAND_HEIGHT * PageTitleRows[iCurrentPage], SRCCOPY);
  DeleteDC(titles);
}
