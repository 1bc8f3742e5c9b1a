// Asking for memory ahead of the code that reaches it. A frame of a fill
// draws a few cache lines in each of many rows, of the page, the window, the
// screen and the display's framebuffer, which the display server has read
// since they were last written here: fetched one at a time as the loads and
// stores reach them, they cost more than the drawing does. Asked for a few
// rows ahead, they come while the rows before them are drawn.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hb {

// How many rows ahead a row loop asks for its rows.
constexpr int kRowsAhead = 3;

// The cache lines of `bytes` from `p` on, to be written (on a processor
// without the instruction, its encoding does nothing).
inline void PrepareToWrite(const void* p, size_t bytes) {
  const uintptr_t end = reinterpret_cast<uintptr_t>(p) + bytes;
  for (uintptr_t line = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(63); line < end; line += 64) {
    const char* c = reinterpret_cast<const char*>(line);
#if defined(__x86_64__) || defined(__i386__)
    __asm__ volatile("prefetchw %0" ::"m"(*c));
#else
    __builtin_prefetch(c, 1, 3);
#endif
  }
}

// The cache lines of `bytes` from `p` on, to be read.
inline void PrepareToRead(const void* p, size_t bytes) {
  const uintptr_t end = reinterpret_cast<uintptr_t>(p) + bytes;
  for (uintptr_t line = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(63); line < end; line += 64)
    __builtin_prefetch(reinterpret_cast<const char*>(line), 0, 3);
}

}  // namespace hb
