#include "page/page_list.h"

#include "page/buffers.h"
#include "page/page_image.h"

const char* const PageFiles[PAGE_COUNT] = {"bones.col",  "duck.col",   "parrots.col",
                                           "pig.col",    "spider.col", "buy_me.col"};
int32_t iCurrentPage;

PageStep StepPage(int direction) {
  if (!bPageLoaded || !lpDib) return PageStep::NOTHING_LOADED;
  SavePage(PageFiles[iCurrentPage]);
  int page = iCurrentPage;
  for (int attempt = 0; attempt < PAGE_COUNT; ++attempt) {
    page = (page + direction + PAGE_COUNT) % PAGE_COUNT;
    if (!LoadPage(PageFiles[page])) continue;
    iCurrentPage = page;
    return PageStep::SHOWN;
  }
  return PageStep::NONE_LOADS;
}

int FindFirstPage() {
  while (!LoadPage(PageFiles[iCurrentPage])) {
    if (iCurrentPage == PAGE_COUNT - 1) return 0;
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
