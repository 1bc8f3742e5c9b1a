// The multimedia clock.
#include "kernel/clock.h"
#include "win_mm.h"

DWORD timeGetTime(void) { return static_cast<DWORD>(hb::kernel::MillisecondsSinceBoot()); }

MMRESULT timeBeginPeriod(UINT uPeriod) { return uPeriod == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

MMRESULT timeEndPeriod(UINT uPeriod) { return uPeriod == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
