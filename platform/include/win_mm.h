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

// ---------------------------------------------------------------- waveform sounds

// How PlaySound finds the sound and how it plays it.
#define SND_SYNC 0x0000       // return when the sound has finished
#define SND_ASYNC 0x0001      // return once it has started
#define SND_NODEFAULT 0x0002  // a sound that cannot be played is not replaced by the default one
#define SND_MEMORY 0x0004     // pszSound is the image of a WAVE file in memory
#define SND_LOOP 0x0008       // repeat until stopped (with SND_ASYNC only)
#define SND_NOSTOP 0x0010     // fail rather than cut off a sound that is playing
#define SND_PURGE 0x0040      // stop the sound (pszSound non-null: only if it is the one playing)
#define SND_APPLICATION 0x0080
#define SND_NOWAIT 0x00002000L
#define SND_ALIAS 0x00010000L
#define SND_FILENAME 0x00020000L
#define SND_RESOURCE 0x00040004L  // pszSound names a "WAVE" resource of hmod

// One sound at a time: a new sound replaces the one playing. pszSound NULL
// stops whatever plays. PCM WAVE images only (8 or 16 bits, mono or stereo).
BOOL PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound);
#define PlaySound PlaySoundA
