// The spooler the printer device context prints through.
#pragma once

#include "backend/spooler.h"

namespace hb::print {

// The spooler printing goes through: the one set with SetSpooler, else the
// installed backend's (CUPS from the real driver, a recorder from the
// headless one), else one without destinations.
Spooler& CurrentSpooler();
// Tests choose a spooler of their own (null: back to the default). The
// spooler must outlive every printer DC made while it is set.
void SetSpooler(Spooler* spooler);

}  // namespace hb::print
