#include "app/instance_guard.h"

#include "base/state.h"
#include "hb_platform.h"

INSTANCE_GUARD InstanceGuard;

INSTANCE_GUARD::~INSTANCE_GUARD() {
  if (hMutex) CloseHandle(hMutex);
}

// The mutex's name is this user's while this copy holds it. The running
// copy's window lives in another process, where this copy cannot touch it:
// instead of reading the shared window handle and acting on the window, a
// later copy asks the running one, through the handle shared under the same
// name, to bring its own window forward (ComeForward). When the running copy
// does not answer (it is ending), or has no window yet, the new copy simply
// ends, as it would on finding the shared handle still null.
int INSTANCE_GUARD::IsOnlyInstance(const char* name) {
  hMutex = CreateMutexA(nullptr, TRUE, name);
  const bool bTaken = GetLastError() == ERROR_ALREADY_EXISTS;
  if (hMutex) ReleaseMutex(hMutex);
  if (!bTaken) {
    if (hMutex) hb::AnswerComeForward(name, ComeForward);
    return TRUE;
  }
  hb::AskToComeForward(name);
  return FALSE;
}

namespace {

// The window the keyboard belongs to: the topmost visible and enabled one of
// the main window and the windows it owns, directly or through one another
// (a dialog, a dialog opened from it, a message box). A modal window keeps
// its owner disabled, so activating the owner would leave the keys nowhere.
// With nothing enabled (a long operation under way), the main window itself.
HWND WindowToActivate(HWND main) {
  for (HWND w = GetWindow(main, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsWindowVisible(w) || !IsWindowEnabled(w)) continue;
    for (HWND owner = w; owner; owner = GetWindow(owner, GW_OWNER))
      if (owner == main) return w;
  }
  return main;
}

}  // namespace

// Only restored, raised and activated, never enabled: a disabled window is
// held so by a message box, a dialog or a long operation, which enables it
// again when it ends. Enabled under them, it would take clicks and keys that
// change the page behind a box or hold up a fill.
void ComeForward() {
  HWND hwnd = hWndShared;
  if (!hwnd) return;
  if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
  SetForegroundWindow(WindowToActivate(hwnd));
}
