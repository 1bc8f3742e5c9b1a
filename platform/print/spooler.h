// The spooler the printer device context prints through.
#pragma once

#include "hb_spooler.h"
#include "hb_testing.h"  // SetSpooler

namespace hb::print {

// The spooler printing goes through: the one set with SetSpooler, else the
// installed backend's (CUPS from the real driver, a recorder from the
// headless one), else one without destinations.
Spooler& CurrentSpooler();

}  // namespace hb::print
