/*
 * Holds the display mode through one DirectDraw object, lpDD; null means there is nothing to
 * restore, so RestoreScreenMode clears it after the release.
 */
#include "app/display_mode.h"

#include "base/diagnostics.h"
#include "base/state.h"

LPDIRECTDRAW lpDD;

int SetFullScreenMode() {
  if (FAILED(DirectDrawCreate(nullptr, &lpDD, nullptr))) {
    lpDD = nullptr;
    WriteLog("DirectDrawCreateEx");
    return 0;
  }
  // After a failure below the object is kept; RestoreScreenMode releases it.
  if (FAILED(lpDD->SetCooperativeLevel(hWndMain, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE))) {
    WriteLog("SetCooperativeLevel");
    return 0;
  }
  // DirectDraw wants the cooperative level set before the mode is changed.
  if (FAILED(lpDD->SetDisplayMode(800, 600, 32))) {
    WriteLog("SetDisplayMode");
    return 0;
  }
  return 1;
}

int RestoreScreenMode() {
  if (!lpDD) return 0;
  lpDD->RestoreDisplayMode();
  lpDD->Release();
  lpDD = nullptr;
  return 0;
}
