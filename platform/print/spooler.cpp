/*
 * Chooses the spooler afresh on each call, so a new choice takes effect at the next one, and gives
 * a reference even when nothing can print.
 */
#include "print/spooler.h"

#include <atomic>

#include "hb_backend.h"

namespace hb::print {
namespace {
std::atomic<Spooler*> chosen{nullptr};

// Where no backend offers a print system: nothing to print to.
class NoSpooler final : public Spooler {
 public:
  std::vector<Destination> Destinations() override { return {}; }
  bool Media(const std::string&, MediaInfo*) override { return false; }
  std::unique_ptr<SpoolJob> CreateJob(const std::string&, const std::string&, const JobOptions&) override {
    return nullptr;
  }
};
}  // namespace

Spooler& CurrentSpooler() {
  if (Spooler* s = chosen.load()) return *s;
  backend::Backend* b = backend::Current();
  if (Spooler* s = b ? b->PrintSpooler() : nullptr) return *s;
  static NoSpooler none;
  return none;
}

// Only the pointer is stored, so the spooler must outlive its use; null undoes the choice.
void SetSpooler(Spooler* spooler) { chosen.store(spooler); }

}  // namespace hb::print
