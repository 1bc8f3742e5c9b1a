#include "kernel/heap.h"

#include <malloc.h>

#include <chrono>
#include <mutex>

namespace hb::kernel {

void GiveBackFreedHeap() {
  using Clock = std::chrono::steady_clock;
  static std::mutex m;
  static Clock::time_point lastLook{};
  static size_t freedAtLastTrim = 0;
  std::lock_guard<std::mutex> hold(m);
  const Clock::time_point now = Clock::now();
  if (now - lastLook < std::chrono::seconds(1)) return;
  lastLook = now;
  // The freed bytes that the allocator holds, in every arena. Trimming does
  // not lower the count (the chunks stay free, only their pages go), so it is
  // compared with what it was at the last trim.
  const size_t freed = mallinfo2().fordblks;
  if (freed < freedAtLastTrim) freedAtLastTrim = freed;
  if (freed < freedAtLastTrim + (size_t(1) << 20)) return;
  malloc_trim(0);
  freedAtLastTrim = freed;
}

}  // namespace hb::kernel
