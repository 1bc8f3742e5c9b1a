// What the multimedia component does when the program ends.
#pragma once

namespace hb::mm {

// Kills every multimedia timer (waiting for callbacks in progress), then
// resets and closes every MIDI output left open. What the program left
// behind (timers set, outputs open, timer periods begun and not ended) is
// told to the backend's trace under "mm", where a test can see it.
void Shutdown();

}  // namespace hb::mm
