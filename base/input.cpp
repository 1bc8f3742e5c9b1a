/*
 * Empties a message range by peeking with removal until nothing matches, dispatching none of it.
 */
#include "base/input.h"

bool DropQueuedMessages(HWND hwnd, UINT first, UINT last) {
  MSG msg;
  while (PeekMessageA(&msg, hwnd, first, last, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      return false;
    }
  }
  return true;
}
