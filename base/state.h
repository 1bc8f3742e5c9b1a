// Program-wide state that every subsystem shares: the instance, the main
// window, the screen shown, the busy flag, the cursors and the ids of the main
// window's commands and private messages. What belongs to one subsystem lives
// there. Everything here lives for the whole run and is touched only by the
// main thread.
#pragma once

#include <windows.h>

// Which screen the main window shows.
enum : int32_t {
  SCREEN_PAGE = 0,        // frame, page, title, buttons and palette
  SCREEN_INTRO_DONE = 1,  // the intro was dismissed; the next paint starts the page screen
  SCREEN_INTRO = 2,       // the intro is shown and its OK button exists or is about to
  SCREEN_START = 3,       // the window has not been painted yet
};

// Button commands; the keyboard shortcuts post the same ids.
enum : int {
  IDC_QUIT = 1001,
  IDC_PRINT = 1002,
  IDC_CLEAR = 1003,
  IDC_INFO = 1004,
  IDC_UP = 1005,
  IDC_DOWN = 1006,
  IDC_INTRO_OK = 1007,
  IDC_UNDO = 1008,
  IDC_GROUP_FIRST = 2000,  // 2000-2007: the eight color groups
  IDC_COLOR_FIRST = 2008,  // 2008-2035: the twenty-eight colors of the current group
};

// Private messages, always posted to the main window with zero parameters.
enum : UINT {
  UM_CREATEBUTTONS = WM_USER + 1000,
  UM_CREATEINTROBUTTON = WM_USER + 1002,
  // Wakes the main loop to end the program after a failed internal check.
  UM_ASSERTQUIT = WM_USER + 1004,
  // The family's own pages are made (page/family_pages.h): they may join.
  UM_FAMILYPAGES = WM_USER + 1010,
};

extern HINSTANCE hInst;
extern HWND hWndMain;
extern HWND hWndShared;
extern int32_t nScreenState;
extern int32_t bBusy;

extern HCURSOR hArrowCursor;
extern HCURSOR hEditCursor;
extern HCURSOR hWaitCursor;
extern HCURSOR hCurCursor;

// Where the pointer was last seen.
extern POINT ptMouse;
