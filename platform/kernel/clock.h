// The system's clocks, as the kernel and multimedia calls read them.
#pragma once

#include <cstdint>

namespace hb::kernel {

// Time since the system started, counting time asleep (as Windows does).
int64_t NanosecondsSinceBoot();
uint64_t MillisecondsSinceBoot();

// A millisecond count as the system timer shows it: the start of the 64 Hz
// tick it falls in, so successive values are 15 or 16 ms apart.
constexpr uint64_t OnTimerTick(uint64_t milliseconds) { return milliseconds * 64 / 1000 * 1000 / 64; }

}  // namespace hb::kernel
