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

void ComeForward() {
  HWND hwnd = hWndShared;
  if (!hwnd) return;
  if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
  SetForegroundWindow(hwnd);
  EnableWindow(hwnd, TRUE);
}
