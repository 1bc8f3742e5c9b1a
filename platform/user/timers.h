// Window and thread timers. A timer does not queue anything: the pump asks for
// a due one when nothing else waits, so at most one WM_TIMER per timer is ever
// pending, and the next one is due a period after the last was handed out.
#pragma once

#include "user/message_queue.h"

namespace hb::user {

// The due timer matching the filter that has waited longest, as its WM_TIMER.
bool TakeDueTimer(const Filter& f, bool remove, MSG* out);
// Milliseconds until the next timer is due (0 when one is), -1 when there is none.
int MsUntilNextTimer();
void KillWindowTimers(HWND hwnd);

void ResetTimers();  // tests

}  // namespace hb::user
