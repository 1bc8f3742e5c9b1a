#include "kernel/clock.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

#include "win_kernel.h"

namespace hb::kernel {

// CLOCK_BOOTTIME is monotonic and, unlike CLOCK_MONOTONIC, goes on while the
// machine is suspended, as the Windows tick count does.
int64_t NanosecondsSinceBoot() {
  timespec ts;
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

uint64_t MillisecondsSinceBoot() { return static_cast<uint64_t>(NanosecondsSinceBoot() / 1000000); }

}  // namespace hb::kernel

ULONGLONG GetTickCount64(void) { return hb::kernel::OnTimerTick(hb::kernel::MillisecondsSinceBoot()); }

DWORD GetTickCount(void) { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) {
    sched_yield();
    return;
  }
  for (;;) {
    timespec left{static_cast<time_t>(dwMilliseconds / 1000), static_cast<long>(dwMilliseconds % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    if (dwMilliseconds != INFINITE) return;
  }
}
