// The multimedia part of the Windows-like API: result codes and the clock.
#pragma once

#include "win_types.h"

typedef UINT MMRESULT;

#define MMSYSERR_BASE 0
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR (MMSYSERR_BASE + 1)
#define MMSYSERR_BADDEVICEID (MMSYSERR_BASE + 2)
#define MMSYSERR_INVALHANDLE (MMSYSERR_BASE + 5)
#define MMSYSERR_NOMEM (MMSYSERR_BASE + 7)
#define MMSYSERR_INVALPARAM (MMSYSERR_BASE + 11)

// ---------------------------------------------------------------- clock and timer resolution

#define TIMERR_BASE 96
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO (TIMERR_BASE + 1)

// Milliseconds since the system started, to the millisecond (the tick
// count's clock without its 64 Hz steps); wraps after 49.7 days.
DWORD timeGetTime(void);
// Accepted for any period from 1 ms: the clock and the waits here already
// run at 1 ms. A period of 0 is TIMERR_NOCANDO.
MMRESULT timeBeginPeriod(UINT uPeriod);
MMRESULT timeEndPeriod(UINT uPeriod);
