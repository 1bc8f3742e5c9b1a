// For the layer's own tests and the scenario harness only: running a program
// on a backend that the caller made and keeps reading (the headless one).
// Programs start through RunProgram in hb_platform.h.
#pragma once

#include <memory>

#include "backend/backend.h"
#include "hb_platform.h"

namespace hb {

// RunProgram on `backend`; options.headless and options.windowed are not read.
int RunProgramOn(std::unique_ptr<backend::Backend> backend, WinMainProc winMain, ProgramOptions options);

}  // namespace hb
