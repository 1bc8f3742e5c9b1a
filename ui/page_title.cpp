#include "ui/page_title.h"

HBITMAP hbmTitles;

const int PageTitleRows[PAGE_COUNT] = {TITLE_BONES, TITLE_DUCK,   TITLE_PARROTS,
                                       TITLE_PIG,   TITLE_SPIDER, TITLE_BUY_ME};

void DrawPageTitle(HDC hdc) {
  HDC titles = CreateCompatibleDC(hdc);
  SelectObject(titles, hbmTitles);
  BitBlt(hdc, TITLE_LEFT, TITLE_TOP, TITLE_WIDTH, TITLE_BAND_HEIGHT, titles, 0,
         TITLE_BAND_HEIGHT * PageTitleRows[iCurrentPage], SRCCOPY);
  DeleteDC(titles);
}
