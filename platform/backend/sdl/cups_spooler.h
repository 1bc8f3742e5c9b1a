// The real driver's print system: CUPS.
#pragma once

#include <memory>

#include "hb_spooler.h"

namespace hb::print {

// The CUPS spooler (CUPS_SERVER and the user's lpoptions apply as usual).
std::unique_ptr<Spooler> CreateCupsSpooler();

}  // namespace hb::print
