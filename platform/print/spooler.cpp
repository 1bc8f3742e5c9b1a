#include "print/spooler.h"

#include <atomic>

#include "backend/headless.h"
#include "print/recording_spooler.h"

namespace hb::print {
namespace {
std::atomic<Spooler*> chosen{nullptr};
}

Spooler& CurrentSpooler() {
  if (Spooler* s = chosen.load()) return *s;
  if (dynamic_cast<backend::HeadlessBackend*>(backend::Current())) return HeadlessRecorder();
  static std::unique_ptr<Spooler> cups = CreateCupsSpooler();
  return *cups;
}

void SetSpooler(Spooler* spooler) { chosen.store(spooler); }

}  // namespace hb::print
