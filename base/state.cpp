#include "base/state.h"

HINSTANCE hInst;
HWND hWndMain;
// Stands where a second copy of the program can find the running one.
HWND hWndShared;
int32_t nScreenState = SCREEN_START;
int32_t bBusy;

HCURSOR hArrowCursor;
HCURSOR hEditCursor;
HCURSOR hWaitCursor;
HCURSOR hCurCursor;

POINT ptMouse;
