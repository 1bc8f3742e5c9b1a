#include "backend/backend.h"

namespace hb::backend {

namespace {
std::unique_ptr<Backend>& Installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}
}  // namespace

Backend* Current() { return Installed().get(); }

void Install(std::unique_ptr<Backend> backend) { Installed() = std::move(backend); }

}  // namespace hb::backend
