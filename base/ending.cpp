/*
 * The request lives in a flag; the posted message wakes the main loop to collect it.
 */
#include "base/ending.h"

#include "base/state.h"

namespace {

bool bDestroyPending;

}  // namespace

void DestroyFromMainLoop() {
  bDestroyPending = true;
  if (hWndMain) PostMessageA(hWndMain, UM_ASSERTQUIT, 0, 0);
}

bool TakeDestroyRequest() {
  const bool pending = bDestroyPending;
  bDestroyPending = false;
  return pending;
}
