// The print dialog.
#include "windows.h"

namespace {
DWORD lastError = 0;
}

BOOL WINAPI PrintDlgA(LPPRINTDLGA lppd) {
  lastError = lppd ? CDERR_INITIALIZATION : CDERR_STRUCTSIZE;
  return FALSE;
}

DWORD WINAPI CommDlgExtendedError(void) { return lastError; }
