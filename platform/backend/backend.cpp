#include "hb_backend.h"

#include <time.h>

#include <atomic>
#include <cstdlib>

namespace hb::backend {

namespace {
std::unique_ptr<Backend>& Installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}
}  // namespace

Backend* Current() { return Installed().get(); }

namespace {
std::atomic<DisplayLostHandler> displayLost{nullptr};
std::atomic<bool> processExiting{false};
}  // namespace

void Install(std::unique_ptr<Backend> backend) {
  Installed() = std::move(backend);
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
