#include "app/state.h"

HINSTANCE hInst;
HWND hWndMain;
// Stands where a second copy of the program can find the running one.
HWND hWndShared;
int32_t nScreenState = SCREEN_START;
int32_t bBusy;
int32_t iCurrentPage;

HCURSOR hArrowCursor;
HCURSOR hEditCursor;
HCURSOR hWaitCursor;
HCURSOR hCurCursor;
HBRUSH hNullBrush;

HBITMAP hbmTopBottomBorder;
HBITMAP hbmLeftRightBorder;
HBITMAP hbmDotPattern;
HBITMAP hbmDotPatternShadow;
HBITMAP hbmTitles;

POINT ptMouse;
