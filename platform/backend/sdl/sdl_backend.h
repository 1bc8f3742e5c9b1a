// The real driver: the program's window, input, sound and MIDI through SDL2,
// SDL2_mixer, FluidSynth and RtMidi.
#pragma once

#include <memory>

#include "backend/backend.h"

namespace hb::backend {

// The SDL2 backend, or null when SDL cannot open a display. `windowed`: full
// screen is refused, so the window stays a window beside the others.
std::unique_ptr<Backend> CreateSdlBackend(bool windowed);

}  // namespace hb::backend
