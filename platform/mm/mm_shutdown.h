// What the multimedia component does when the program ends.
#pragma once

namespace hb::mm {

// Kills every multimedia timer (waiting for callbacks in progress), then
// resets and closes every MIDI output left open.
void Shutdown();

}  // namespace hb::mm
