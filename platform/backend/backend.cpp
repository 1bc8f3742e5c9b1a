#include "hb_backend.h"

#include <time.h>

#include <atomic>
#include <cstdlib>

namespace hb::backend {

namespace {
// Read from every thread (the signal watcher's and the request socket's
// wakes, the timer's MIDI), while the main thread installs the backend once
// the watcher is already running: the pointer others read is an atomic of
// its own. It is cleared before the backend is destroyed at the process's
// end, and, trivially destructible, stays readable after it.
constinit std::atomic<Backend*> current{nullptr};

struct Owner {
  std::unique_ptr<Backend> backend;
  ~Owner() {
    current.store(nullptr, std::memory_order_release);
    backend.reset();
  }
};

Owner& Installed() {
  static Owner owner;
  return owner;
}
}  // namespace

Backend* Current() { return current.load(std::memory_order_acquire); }

namespace {
std::atomic<DisplayLostHandler> displayLost{nullptr};
std::atomic<bool> processExiting{false};
}  // namespace

void Install(std::unique_ptr<Backend> backend) {
  Owner& owner = Installed();
  current.store(backend.get(), std::memory_order_release);
  owner.backend = std::move(backend);
  // Registered after the installed backend exists, so that it runs before
  // the backend is destroyed.
  static const bool watched = std::atexit([] { processExiting = true; }) == 0;
  (void)watched;
}

bool ProcessExiting() { return processExiting.load(); }

void SetDisplayLostHandler(DisplayLostHandler handler) { displayLost = handler; }

DisplayLostHandler CurrentDisplayLostHandler() { return displayLost.load(); }

uint32_t EventTimeNow() {
  timespec ts;
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return uint32_t(uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000);
}

}  // namespace hb::backend
