#include "hb_backend.h"

#include <time.h>

namespace hb::backend {

namespace {
std::unique_ptr<Backend>& Installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}
}  // namespace

Backend* Current() { return Installed().get(); }

void Install(std::unique_ptr<Backend> backend) { Installed() = std::move(backend); }

uint32_t EventTimeNow() {
  timespec ts;
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return uint32_t(uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000);
}

}  // namespace hb::backend
