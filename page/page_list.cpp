#include "page/page_list.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/diagnostics.h"
#include "page/buffers.h"
#include "page/family_pages.h"
#include "page/page_image.h"

const char* const PageFiles[PAGE_COUNT] = {"bones.col",  "duck.col",   "parrots.col",
                                           "pig.col",    "spider.col", "buy_me.col"};
int32_t iCurrentPage;
int32_t bPageColored;

int PageCount() { return PAGE_COUNT + FamilyPageCount(); }

const char* PageFileAt(int page) {
  return page < PAGE_COUNT ? PageFiles[page] : FamilyPageAt(page - PAGE_COUNT).file.c_str();
}

namespace {

// A page whose file could not be written (a full disk, a folder made
// read-only), kept as the child left it: shown again when the child comes
// back, and written at every later save and on the way out. At most one per
// page file, each no larger than the page buffer.
struct UnsavedPage {
  BITMAPFILEHEADER file;
  PAGEBITMAPINFO info;
  std::unique_ptr<BYTE[]> pixels;
};
std::vector<std::unique_ptr<UnsavedPage>> UnsavedPages;

std::unique_ptr<UnsavedPage>& Unsaved(int page) {
  if (size_t(page) >= UnsavedPages.size()) UnsavedPages.resize(size_t(page) + 1);
  return UnsavedPages[size_t(page)];
}

PageSavedHook OnPageSaved;

// A colored page saved is a new picture; one only looked at is not.
void TellSaved(int page) {
  if (bPageColored && OnPageSaved) OnPageSaved(page);
  bPageColored = 0;
}

void LogFailedSave(int page, const char* outcome) {
  WriteLog("SavePage %s failed (error %u): %s", PageFileAt(page), unsigned(GetLastError()), outcome);
}

// Keeps the page image as the unsaved copy of `page`.
void KeepUnsaved(int page) {
  const DWORD error = GetLastError();
  std::unique_ptr<UnsavedPage>& kept = Unsaved(page);
  if (!kept) {
    kept.reset(new (std::nothrow) UnsavedPage{});
    if (kept) kept->pixels.reset(new (std::nothrow) BYTE[PAGE_BUFFER_BYTES]);
    if (!kept || !kept->pixels) {
      kept.reset();
      SetLastError(error);
      LogFailedSave(page, "no memory to keep it, its colors are lost");
      return;
    }
  }
  kept->file = bmfPage;
  kept->info = bmiPage;
  std::memcpy(kept->pixels.get(), lpDib, PAGE_BUFFER_BYTES);
  SetLastError(error);
  LogFailedSave(page, "kept until it can be saved");
}

// Saves the page image as `page`, or keeps it when its file cannot be written.
void SaveOrKeep(int page) {
  if (!SavePage(PageFileAt(page))) KeepUnsaved(page);
}

// Another try for every page kept unsaved; `outcome` says in the log what
// becomes of one that fails again.
void SaveUnsavedPages(const char* outcome) {
  for (int page = 0; page < int(UnsavedPages.size()); ++page) {
    UnsavedPage* kept = UnsavedPages[size_t(page)].get();
    if (!kept) continue;
    if (WritePageFile(PageFileAt(page), kept->file, kept->info, kept->pixels.get()))
      UnsavedPages[size_t(page)].reset();
    else
      LogFailedSave(page, outcome);
  }
}

// Puts the unsaved copy of `page`, if there is one, in the page image: it is
// newer than the page's file. 1 when there was one.
int ShowUnsaved(int page) {
  std::unique_ptr<UnsavedPage> kept = std::move(Unsaved(page));
  if (!kept) return 0;
  bmfPage = kept->file;
  bmiPage = kept->info;
  std::memcpy(lpDib, kept->pixels.get(), PAGE_BUFFER_BYTES);
  bPageLoaded = 1;
  return 1;
}

}  // namespace

PageStep StepPage(int direction) {
  if (!bPageLoaded || !lpDib) return PageStep::NOTHING_LOADED;
  SaveUnsavedPages("still kept until it can be saved");
  SaveOrKeep(iCurrentPage);
  TellSaved(iCurrentPage);
  int page = iCurrentPage;
  const int count = PageCount();
  for (int attempt = 0; attempt < count; ++attempt) {
    page = (page + direction + count) % count;
    if (!ShowUnsaved(page) && !LoadPage(PageFileAt(page))) continue;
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
  // Every way out comes here, some more than once: the current page is
  // written once, and what could not be written is tried again each time.
  static bool handled = false;
  SaveUnsavedPages("tried again on the way out");
  if (handled || !bPageLoaded) return 0;
  handled = true;
  const int saved = SavePage(PageFileAt(iCurrentPage));
  if (!saved) KeepUnsaved(iCurrentPage);
  TellSaved(iCurrentPage);
  return saved;
}

void SetPageSavedHook(PageSavedHook hook) { OnPageSaved = hook; }
