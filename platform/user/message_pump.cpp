// Retrieving messages. The queue answers in a fixed order: posted messages
// matching the window and range (first in, first out), then WM_QUIT, then
// input, then generated WM_PAINT, then generated WM_TIMER. Input is given its
// window here, when it is retrieved.
#include <time.h>

#include <chrono>

#include "hb_backend.h"
#include "kernel/heap.h"
#include "user/compositor.h"
#include "user/input.h"
#include "user/message_queue.h"
#include "user/painting.h"
#include "user/timers.h"
#include "user/window.h"

using namespace hb::user;

namespace {

// What GetMessageTime answers.
DWORD& LastMessageTime() {
  static DWORD time = 0;
  return time;
}

// What the queue held when the program last looked into it and found nothing
// it asked for, so that WaitMessage waits for what came after: a filtered
// look leaves the rest there on purpose.
struct Look {
  uint64_t posted = 0, input = 0;
  bool paint = false;
  Clock::time_point at = Clock::time_point::min();
};

Look& LastLook() {
  static Look look;
  return look;
}

// The time a look is made at. The kernel's coarse clock, read from memory,
// is behind the exact one by less than its step: while the first timer falls
// due later than that, the coarse time answers every question the look asks
// of it (no timer is due, and none fell due between it and the exact time),
// and a loop that peeks once per pixel reads no exact clock.
Clock::time_point LookTime() {
  static const Clock::duration step = [] {
    timespec r{};
    clock_getres(CLOCK_MONOTONIC_COARSE, &r);
    return Clock::duration(std::chrono::seconds(r.tv_sec) + std::chrono::nanoseconds(r.tv_nsec));
  }();
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  // steady_clock counts CLOCK_MONOTONIC, of which this is the coarse reading.
  const Clock::time_point coarse{std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(t.tv_sec) +
                                                                              std::chrono::nanoseconds(t.tv_nsec))};
  return coarse + step < FirstTimerDue() ? coarse : Clock::now();
}

bool Retrieve(const Filter& f, bool remove, MSG* out) {
  PumpBackendEvents();
  // Read first: what comes while the queue is looked through is new.
  const uint64_t posted = PostedSoFar(), input = InputSoFar();
  int exitCode = 0;
  if (TakePosted(f, remove, out)) {
  } else if (TakeQuit(remove, &exitCode)) {
    *out = MSG{nullptr, WM_QUIT, WPARAM(exitCode), 0, NowMs(), LastPointer(), 0};
  } else if (TakeInput(f, remove, out)) {
  } else if (TakePaint(f, out)) {
    LastMessageTime() = out->time;
    return true;
  } else if (const Clock::time_point now = LookTime(); TakeDueTimer(f, remove, now, out)) {
    out->pt = LastPointer();
  } else {
    // Unfiltered, the paint just looked for has answered whether one waits.
    const bool allPaints = !f.hwnd && ((f.min == 0 && f.max == 0) || (f.min <= WM_PAINT && WM_PAINT <= f.max));
    LastLook() = {posted, input, !allPaints && AnyWaitingToPaint(), now};
    PresentIfSettled();
    return false;
  }
  // Whatever is handed out now is not a paint: the paints are done.
  PresentIfSettled();
  LastMessageTime() = out->time;
  return true;
}

// Waits for the backend until something may have come, or the next timer
// that the filter can take falls due after `dueAfter`.
void Block(const Filter& f, Clock::time_point dueAfter = Clock::time_point::min()) {
  hb::backend::Backend* b = hb::backend::Current();
  if (!b) return;
  hb::kernel::GiveBackFreedHeap();
  b->WaitForEvent(MsUntilNextTimer(f, dueAfter));
}

bool AnythingNew() {
  const Look& look = LastLook();
  int code;
  return PostedSoFar() != look.posted || InputSoFar() != look.input || TakeQuit(false, &code) ||
         (AnyWaitingToPaint() && !look.paint) || MsUntilNextTimer(Filter{}, look.at) == 0;
}

bool IsWindowFilter(HWND hwnd) { return hwnd && hwnd != reinterpret_cast<HWND>(-1); }

}  // namespace

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT min, UINT max) {
  if (!msg) return -1;
  if (IsWindowFilter(hwnd) && !Find(hwnd)) return -1;
  const Filter f{hwnd, min, max};
  while (!Retrieve(f, true, msg)) Block(f);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT min, UINT max, UINT remove) {
  if (!msg) return FALSE;
  if (IsWindowFilter(hwnd) && !Find(hwnd)) return FALSE;
  return Retrieve(Filter{hwnd, min, max}, (remove & PM_REMOVE) != 0, msg) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  for (;;) {
    PumpBackendEvents();
    if (AnythingNew()) return TRUE;
    PresentIfSettled();
    Block(Filter{}, LastLook().at);
  }
}

BOOL GetInputState() {
  PumpBackendEvents();
  return AnyInput() ? TRUE : FALSE;
}

LONG GetMessageTime() { return LONG(LastMessageTime()); }
