// The fixed circle of six pages, stepping through it, and saving the page the
// child leaves.
#pragma once

#include <windows.h>

constexpr int PAGE_COUNT = 6;

extern const char* const PageFiles[PAGE_COUNT];
extern const int PageTitleRows[PAGE_COUNT];

// Loads the first page that loads, from iCurrentPage on; when none does, says
// so and shuts the program down. 1 when a page is loaded.
int FindFirstPage();
// Down and Up: save the page, then show the next (previous) page that loads.
// A page whose file cannot be written is kept in memory for the run, shown
// as the child left it on coming back, and written at the next save that
// can; each failure goes to the log.
int NextPage(HWND hwnd);
int PrevPage(HWND hwnd);
// On the way out, however the program ends: saves the current page once, if
// a page was loaded, and tries again every page kept unsaved. 1 when the
// current page was saved now.
int SavePageOnEnding();
// The current page's 140 x 10 title band to the title plate of hdc.
void DrawPageTitle(HDC hdc);
