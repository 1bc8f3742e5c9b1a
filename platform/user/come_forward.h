// The requests to come forward that later copies of the program sent, taken
// on the main thread.
#pragma once

namespace hb::user {

// Runs the program's answer once for each request received since the last
// call (main thread, from the pump).
void TakeComeForwardRequests();
// Stops answering: the program is ending.
void StopAnsweringComeForward();

}  // namespace hb::user
