/*
 * Checks that the tick count moves in steps of a 64 Hz timer, first through the pure rounding
 * function and then through the live clock calls.
 */
#include <gtest/gtest.h>

#include "kernel/clock.h"
#include "windows.h"

namespace {

// True when `ms` is the start of a 64 Hz tick: floor(k * 1000 / 64) for some k.
bool OnGrid(uint64_t ms) {
  // Rounds up to the one k that could fit: 15 gives k = 1, which maps back to 15, while 16 gives k
  // = 2, which maps to 31 and fails.
  uint64_t k = (ms * 64 + 999) / 1000;
  return k * 1000 / 64 == ms;
}

TEST(TickCount, TheTimerTickOfAMillisecondCount) {
  const struct {
    uint64_t ms, tick;
  } cases[] = {{0, 0}, {15, 0}, {16, 15}, {31, 15}, {32, 31}, {999, 984}, {1000, 1000}, {1015, 1000}, {1016, 1015}};
  for (auto c : cases) EXPECT_EQ(hb::kernel::OnTimerTick(c.ms), c.tick) << c.ms;
}

TEST(TickCount, StepsAre15Or16Milliseconds) {
  uint64_t previous = hb::kernel::OnTimerTick(0);
  for (uint64_t ms = 1; ms < 5000; ++ms) {
    uint64_t tick = hb::kernel::OnTimerTick(ms);
    if (tick != previous) {
      EXPECT_TRUE(tick - previous == 15 || tick - previous == 16) << ms;
    }
    previous = tick;
  }
}

TEST(TickCount, EveryReadingLiesOnTheGrid) {
  DWORD first = GetTickCount();
  DWORD last = first;
  int steps = 0;
  // Stops after five changes, or after 200 rounds.
  for (int i = 0; i < 200 && steps < 5; ++i) {
    DWORD now = GetTickCount();
    ULONGLONG now64 = GetTickCount64();
    EXPECT_TRUE(OnGrid(now64)) << now64;
    if (now != last) {
      EXPECT_GE(now - last, 15u) << "a change is at least one whole tick";
      ++steps;
    }
    last = now;
    Sleep(2);
  }
  EXPECT_GT(steps, 0);
}

}  // namespace
