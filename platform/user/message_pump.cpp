// Retrieving messages. The queue answers in a fixed order: posted messages
// matching the window and range (first in, first out), then WM_QUIT, then
// input, then generated WM_PAINT, then generated WM_TIMER. Backend events
// become input messages here, when the program pumps.
#include "backend/backend.h"
#include "user/compositor.h"
#include "user/input.h"
#include "user/message_queue.h"
#include "user/painting.h"
#include "user/timers.h"
#include "user/window.h"

using namespace hb::user;

namespace {

struct LastRetrieved {
  DWORD time = 0;
  POINT pt{};
};

LastRetrieved& Last() {
  static LastRetrieved last;
  return last;
}

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

bool Retrieve(const Filter& f, bool remove, MSG* out) {
  PumpBackendEvents();
  for (;;) {
    int exitCode = 0;
    if (TakePosted(f, remove, out)) break;
    if (TakeQuit(remove, &exitCode)) {
      *out = MSG{nullptr, WM_QUIT, WPARAM(exitCode), 0, NowMs(), LastPointer(), 0};
      break;
    }
    if (InputMessage* in = PeekInput(f)) {
      if (IsMouseMessage(in->msg.message) && !in->announced) {
        in->announced = true;
        InputMessage announced = *in;
        // Eaten by mouse activation, or its window went away.
        if (!AnnounceMouseMessage(announced)) RemoveInput(announced.serial);
        continue;  // the messages sent may have changed the queue: look again
      }
      *out = in->msg;
      if (remove) RemoveInput(in->serial);
      break;
    }
    if (TakePaint(f, out)) {
      Last() = {out->time, LastPointer()};
      return true;
    }
    if (!TakeDueTimer(f, remove, out)) {
      PresentIfSettled();
      return false;
    }
    out->pt = LastPointer();
    break;
  }
  // Whatever is handed out now is not a paint: the paints are done.
  PresentIfSettled();
  Last() = {out->time, out->pt};
  return true;
}

Filter MakeFilter(HWND hwnd, UINT min, UINT max) { return Filter{hwnd, min, max}; }

void Block() {
  hb::backend::Backend* b = hb::backend::Current();
  if (!b) return;
  b->WaitForEvent(MsUntilNextTimer());
}

bool AnythingWaits() {
  Filter all{};
  MSG m;
  int code;
  return AnyPosted() || TakeQuit(false, &code) || PeekInput(all) || TakePaint(all, &m) ||
         MsUntilNextTimer() == 0;
}

}  // namespace

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT min, UINT max) {
  if (!msg) return -1;
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !Find(hwnd)) return -1;
  Filter f = MakeFilter(hwnd, min, max);
  while (!Retrieve(f, true, msg)) Block();
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT min, UINT max, UINT remove) {
  if (!msg) return FALSE;
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !Find(hwnd)) return FALSE;
  return Retrieve(MakeFilter(hwnd, min, max), (remove & PM_REMOVE) != 0, msg) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  for (;;) {
    PumpBackendEvents();
    if (AnythingWaits()) return TRUE;
    PresentIfSettled();
    Block();
  }
}

BOOL GetInputState() {
  PumpBackendEvents();
  return AnyInput() ? TRUE : FALSE;
}

LONG GetMessageTime() { return LONG(Last().time); }

DWORD GetMessagePos() { return DWORD(MAKELONG(WORD(SHORT(Last().pt.x)), WORD(SHORT(Last().pt.y)))); }
