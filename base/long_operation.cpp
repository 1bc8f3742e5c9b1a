/*
 * Ties a long operation to a scope: bBusy spans the guard's whole life, the disabled window only
 * the stretch from Disable to End.
 */
#include "base/long_operation.h"

#include "base/input.h"
#include "base/state.h"

LongOperation::LongOperation(HWND hwnd, bool disable) : hwnd_(hwnd) {
  bBusy = 1;
  if (disable) Disable();
}

LongOperation::~LongOperation() {
  End();
  bBusy = 0;
}

void LongOperation::Disable() {
  hCurCursor = hWaitCursor;
  SetCursor(hCurCursor);
  EnableWindow(hwnd_, FALSE);
  disabled_ = true;
}

void LongOperation::End() {
  if (!disabled_) return;
  // Cleared first, so that the destructor's End does nothing after an explicit one.
  disabled_ = false;
  EnableWindow(hwnd_, TRUE);
  DropQueuedMessages(hwnd_, WM_KEYFIRST, WM_KEYLAST) && DropQueuedMessages(hwnd_, WM_MOUSEMOVE, WM_MBUTTONDBLCLK) &&
      DropQueuedMessages(hwnd_, WM_COMMAND, WM_COMMAND);
  GetCursorPos(&ptMouse);
  PostMessageA(hwnd_, WM_MOUSEMOVE, 0, MAKELPARAM(ptMouse.x, ptMouse.y));
}
