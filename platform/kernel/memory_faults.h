// A test hook into global memory: makes allocations fail on purpose, so that
// a program's out-of-memory path can be exercised.
#pragma once

namespace hb::kernel {

// The next `count` calls of GlobalAlloc fail with ERROR_NOT_ENOUGH_MEMORY
// (0 ends a pending run of failures).
void FailNextGlobalAllocs(int count);

}  // namespace hb::kernel
