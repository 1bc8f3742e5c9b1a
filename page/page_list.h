// The fixed circle of six pages, stepping through it, and saving the page the
// child leaves. What is shown of a page, and what the program does when no
// page loads, is for the subsystems above.
#pragma once

#include <windows.h>

constexpr int PAGE_COUNT = 6;

extern const char* const PageFiles[PAGE_COUNT];
// The circle: the delivered pages, then the family's own that have joined
// (page/family_pages.h). Its size grows only at the end, so an index never
// changes its page.
int PageCount();
const char* PageFileAt(int page);
// The page of the circle on the screen (or being looked for at start-up).
extern int32_t iCurrentPage;

// 1 once the child has colored the page shown since it was loaded (a fill);
// a clear, a save and the next page make it 0 again.
extern int32_t bPageColored;
// Called as a page the child colored is saved (a page turn, the ending),
// whether or not its file could be written, with the page still in the page
// image: the index of the page in the circle. Null: nothing is called.
using PageSavedHook = void (*)(int page);
void SetPageSavedHook(PageSavedHook hook);

// Loads the first page that loads, from iCurrentPage on. 1 when a page is
// loaded; 0 when none does.
int FindFirstPage();

// What a step through the circle came to.
enum class PageStep {
  NOTHING_LOADED,  // no page was loaded: nothing saved, nothing stepped
  SHOWN,           // the page left was saved (or kept) and the next one that loads is current
  NONE_LOADS,      // the page left was saved (or kept) and not one page of the circle loads
};
// Down (+1) and Up (-1): saves the page, then loads the next (previous) page
// that loads. At most one full turn: the page just left is the last one tried.
// A page whose file cannot be written is kept in memory for the run, shown
// as the child left it on coming back, and written at the next save that
// can; each failure goes to the log.
PageStep StepPage(int direction);

// On the way out, however the program ends: saves the current page once, if
// a page was loaded, and tries again every page kept unsaved. 1 when the
// current page was saved now.
int SavePageOnEnding();
