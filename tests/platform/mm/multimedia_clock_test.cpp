// The multimedia clock beside the kernel's tick count, which it reads without
// the tick's steps.
#include <gtest/gtest.h>

#include "kernel/clock.h"
#include "windows.h"

namespace {

TEST(MultimediaClock, IsTheTickCountsClockWithoutItsSteps) {
  DWORD before = timeGetTime();
  DWORD tick = GetTickCount();
  DWORD after = timeGetTime();
  EXPECT_LE(static_cast<DWORD>(hb::kernel::OnTimerTick(before)), tick);
  EXPECT_LE(tick, after);
  EXPECT_EQ(timeBeginPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
  EXPECT_EQ(timeEndPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
}

}  // namespace
