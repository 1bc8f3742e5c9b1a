/*
 * Pumps messages for one modal window until it ends, and keeps the list of windows disabled
 * meanwhile. Each pass checks for an end first, then shows the window once the queue is empty,
 * then takes one message. ModalOwners is separate: RunModalLoop neither disables nor enables
 * owners, so its caller does both.
 */
#include "dialog/modal_loop.h"

#include "dialog/dialog_navigation.h"
#include "user/signal_watcher.h"

namespace hb::dialog {

void ModalOwners::Disable(HWND window) {
  if (window && IsWindow(window) && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    disabled_.push_back(window);
  }
}

void ModalOwners::EnableAgain() {
  for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it)
    if (IsWindow(*it)) EnableWindow(*it, TRUE);
  disabled_.clear();
}

HWND TopLevelOf(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return nullptr;
  while (hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

void RunModalLoop(const ModalRun& run) {
  bool shown = false;
  HWND lastFocus = GetFocus();
  MSG msg;
  while (!run.ended() && IsWindow(run.window)) {
    if (user::SessionEnding()) {
      if (run.quit) run.quit();
      break;
    }
    // PM_NOREMOVE leaves a waiting message in the queue for GetMessageA below.
    if (!shown && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      shown = true;
      if (run.show) run.show();
      continue;
    }
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (run.quit) run.quit();
      // Only 0 means WM_QUIT; a failure (-1) ends the run without posting one.
      if (got == 0) PostQuitMessage(int(msg.wParam));
      break;
    }
    if (!IsDialogMessageA(run.window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // A click may have moved the focus to another push button.
    if (HWND focus = GetFocus(); focus != lastFocus && !run.ended() && IsWindow(run.window)) {
      lastFocus = focus;
      FollowFocusWithDefault(run.window);
    }
  }
}

}  // namespace hb::dialog
