// The multimedia clock and its resolution requests.
#include <map>
#include <mutex>

#include "kernel/clock.h"
#include "mm/mm_timer.h"
#include "win_mm.h"

namespace {

// Every period begun and not yet ended, by length: the clock runs at 1 ms
// whatever is asked, but an end without its begin is refused as on the
// system the program was written for, so that unmatched calls show.
std::mutex& PeriodLock() {
  static std::mutex m;
  return m;
}
std::map<UINT, int>& Periods() {
  static std::map<UINT, int> p;
  return p;
}

}  // namespace

namespace hb::mm {

int PeriodsBegun() {
  std::lock_guard lock(PeriodLock());
  int n = 0;
  for (auto& [period, count] : Periods()) n += count;
  return n;
}

}  // namespace hb::mm

DWORD timeGetTime(void) { return static_cast<DWORD>(hb::kernel::MillisecondsSinceBoot()); }

MMRESULT timeBeginPeriod(UINT uPeriod) {
  if (uPeriod == 0) return TIMERR_NOCANDO;
  std::lock_guard lock(PeriodLock());
  ++Periods()[uPeriod];
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT uPeriod) {
  std::lock_guard lock(PeriodLock());
  auto it = Periods().find(uPeriod);
  if (it == Periods().end()) return TIMERR_NOCANDO;
  if (--it->second == 0) Periods().erase(it);
  return TIMERR_NOERROR;
}
