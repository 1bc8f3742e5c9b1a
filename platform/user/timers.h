// Window and thread timers. A timer does not queue anything: the pump asks for
// a due one when nothing else waits, so at most one WM_TIMER per timer is ever
// pending, and the next one is due a period after the last was handed out.
#pragma once

#include "user/message_queue.h"

namespace hb::user {

// The timer matching the filter that has waited longest of those due at
// `now`, as its WM_TIMER.
bool TakeDueTimer(const Filter& f, bool remove, Clock::time_point now, MSG* out);
// Milliseconds until the next timer that the filter can take is due (0 when
// one is), -1 when there is none; only timers falling due after `dueAfter`
// count, so that a wait can leave aside the ones already seen due.
int MsUntilNextTimer(const Filter& f, Clock::time_point dueAfter = Clock::time_point::min());
void KillWindowTimers(HWND hwnd);
// When the first of all the timers falls due (the latest time there is when
// there are none): the pump's look needs no exact clock before then.
Clock::time_point FirstTimerDue();

}  // namespace hb::user
