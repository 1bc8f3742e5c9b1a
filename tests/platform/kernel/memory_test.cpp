/*
 * Exercises the global heap calls behind windows.h: how a handle relates to its address, how locks
 * are counted, what bad handles get, when a block may move, and how failures are injected. Each
 * test allocates and frees its own blocks. Several results are ambiguous by return value alone, so
 * the last error is read straight after the call.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "hb_testing.h"
#include "windows.h"

namespace {

bool AllZero(const void* p, size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(GlobalMemory, ZeroInitialisedMoveableBlockRoundTripsThroughItsHandle) {
  // The page buffers are allocated this way and freed from their address.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 303600);
  ASSERT_NE(h, nullptr);
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, h) << "a moveable block's handle is not its address";
  EXPECT_TRUE(AllZero(p, 303600));
  EXPECT_EQ(GlobalSize(h), 303600u);
  EXPECT_EQ(GlobalHandle(p), h);
  // FALSE here means the lock count reached zero, not that the call failed; NO_ERROR on the next
  // line tells the two apart.
  EXPECT_FALSE(GlobalUnlock(GlobalHandle(p)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalHandle(p), nullptr);
}

TEST(GlobalMemory, LocksAreCountedOnMoveableBlocksOnly) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  void* p = GlobalLock(h);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  // The count is already 0, so the return value is the same as for the last good unlock and only
  // the last error differs.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  GlobalFree(h);

  HGLOBAL fixed = GlobalAlloc(GPTR, 16);
  EXPECT_EQ(GlobalLock(fixed), fixed) << "a fixed block's handle is its address";
  EXPECT_EQ(GlobalFlags(fixed) & GMEM_LOCKCOUNT, 0u);
  EXPECT_TRUE(GlobalUnlock(fixed));
  EXPECT_EQ(GlobalHandle(fixed), fixed);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
}

TEST(GlobalMemory, FreeGivesBackTheHandleItCannotFree) {
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  // A stack address is no block. GlobalFree reports failure by returning its argument, so null
  // means success.
  int notABlock = 0;
  EXPECT_EQ(GlobalFree(&notABlock), static_cast<HGLOBAL>(&notABlock));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalLock(&notABlock), nullptr);
  EXPECT_EQ(GlobalSize(&notABlock), 0u);
}

TEST(GlobalMemory, ReallocationKeepsContentsZeroesGrowthAndStaysPutWhenLocked) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  auto* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, "abcd", 4);
  EXPECT_EQ(GlobalReAlloc(h, 1 << 20, GMEM_ZEROINIT), nullptr) << "locked: it may not move";
  EXPECT_EQ(GlobalReAlloc(h, 2, 0), h) << "shrinking happens in place";
  GlobalUnlock(h);
  ASSERT_EQ(GlobalReAlloc(h, 1 << 20, GMEM_ZEROINIT), h);
  p = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(std::string(p, 2), "ab");
  // The shrink to 2 cut off "cd", so zeroing must start at offset 2, not at the original size of
  // 4.
  EXPECT_TRUE(AllZero(p + 2, (1 << 20) - 2));
  EXPECT_EQ(GlobalSize(h), static_cast<SIZE_T>(1 << 20));
  GlobalFree(h);
}

TEST(GlobalMemory, TheFaultHookFailsExactlyTheNextAllocations) {
  // The GHND and GPTR calls use up the two failures, so the third allocation succeeds.
  hb::kernel::FailNextGlobalAllocs(2);
  EXPECT_EQ(GlobalAlloc(GHND, 8), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(GlobalAlloc(GPTR, 8), nullptr);
  HGLOBAL h = GlobalAlloc(GHND, 8);
  EXPECT_NE(h, nullptr);
  GlobalFree(h);
}

}  // namespace
