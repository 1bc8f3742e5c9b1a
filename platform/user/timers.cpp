#include "user/timers.h"

#include <algorithm>
#include <vector>

#include "user/window.h"

namespace hb::user {

namespace {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  Clock::duration period;
  TIMERPROC proc;
  Clock::time_point due;
};

struct Timers {
  std::vector<Timer> list;
  UINT_PTR nextThreadId = 1;
  Clock::time_point firstDue = Clock::time_point::max();  // of the list, kept as it changes
};

Timers& AllTimers() {
  static Timers timers;
  return timers;
}

void Changed() {
  Timers& t = AllTimers();
  t.firstDue = Clock::time_point::max();
  for (const Timer& x : t.list) t.firstDue = std::min(t.firstDue, x.due);
}

Timer* FindTimer(HWND hwnd, UINT_PTR id) {
  for (Timer& t : AllTimers().list)
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

}  // namespace

bool TakeDueTimer(const Filter& f, bool remove, Clock::time_point now, MSG* out) {
  Timer* best = nullptr;
  for (Timer& t : AllTimers().list)
    if (t.due <= now && f.Matches(t.hwnd, WM_TIMER) && (!best || t.due < best->due)) best = &t;
  if (!best) return false;
  *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), NowMs(), {}, 0};
  if (remove) {
    best->due = now + best->period;
    Changed();
  }
  return true;
}

Clock::time_point FirstTimerDue() { return AllTimers().firstDue; }

int MsUntilNextTimer(const Filter& f, Clock::time_point dueAfter) {
  bool any = false;
  Clock::time_point next{};
  for (const Timer& t : AllTimers().list) {
    if (t.due <= dueAfter || !f.Matches(t.hwnd, WM_TIMER) || (any && t.due >= next)) continue;
    next = t.due;
    any = true;
  }
  if (!any) return -1;
  auto wait = next - Clock::now();
  if (wait <= Clock::duration::zero()) return 0;
  // Rounded up, so that the wait never ends just before the timer is due.
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
  return static_cast<int>(std::min<long long>(ms, 0x7FFFFFFF));
}

void KillWindowTimers(HWND hwnd) {
  std::erase_if(AllTimers().list, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
  Changed();
}

}  // namespace hb::user

using namespace hb::user;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !Find(hwnd)) return 0;
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  auto period = std::chrono::milliseconds(elapse);

  if (!hwnd) {
    // A thread timer: an id the caller names is replaced only when it is one
    // of ours; otherwise a fresh id is made.
    if (!id || !FindTimer(nullptr, id)) {
      auto& t = AllTimers();
      do id = t.nextThreadId++; while (FindTimer(nullptr, id));
    }
  }
  if (Timer* existing = FindTimer(hwnd, id)) {
    existing->period = period;
    existing->proc = proc;
    existing->due = Clock::now() + period;
  } else {
    AllTimers().list.push_back(Timer{hwnd, id, period, proc, Clock::now() + period});
  }
  Changed();
  // A window timer answers its own id; id 0 must still read as success.
  return hwnd && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& list = AllTimers().list;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == list.end()) return FALSE;
  list.erase(it);
  Changed();
  return TRUE;
}
