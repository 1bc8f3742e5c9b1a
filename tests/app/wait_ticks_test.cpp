// The wait behind a button's flash, measured on the tick count it waits on.
#include <gtest/gtest.h>

#include <chrono>

#include "app/keyboard.h"

namespace {

TEST(WaitTicks, ReturnsOnlyOnceItsTimeHasPassedOnTheTickCount) {
  for (DWORD ms : {0u, 1u, 15u, 16u, 17u, 125u, 250u}) {
    const DWORD start = GetTickCount();
    const auto began = std::chrono::steady_clock::now();
    WaitTicks(ms);
    EXPECT_GE(GetTickCount() - start, ms) << ms << " ms";
    // Loose: tests share the machine, and a wait may be held up.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(ms) + std::chrono::seconds(5))
        << ms << " ms";
  }
}

}  // namespace
