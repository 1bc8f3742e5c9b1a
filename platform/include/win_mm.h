// The multimedia part of the Windows-like API: result codes and the clock.
#pragma once

#include "win_types.h"

typedef UINT MMRESULT;

#define MMSYSERR_BASE 0
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR (MMSYSERR_BASE + 1)
#define MMSYSERR_BADDEVICEID (MMSYSERR_BASE + 2)
#define MMSYSERR_ALLOCATED (MMSYSERR_BASE + 4)
#define MMSYSERR_INVALHANDLE (MMSYSERR_BASE + 5)
#define MMSYSERR_NODRIVER (MMSYSERR_BASE + 6)
#define MMSYSERR_NOMEM (MMSYSERR_BASE + 7)
#define MMSYSERR_NOTSUPPORTED (MMSYSERR_BASE + 8)
#define MMSYSERR_INVALFLAG (MMSYSERR_BASE + 10)
#define MMSYSERR_INVALPARAM (MMSYSERR_BASE + 11)

typedef UINT MMVERSION;

// ---------------------------------------------------------------- clock and timer resolution

#define TIMERR_BASE 96
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO (TIMERR_BASE + 1)

// Milliseconds since the system started, to the millisecond (the tick
// count's clock without its 64 Hz steps); wraps after 49.7 days.
DWORD timeGetTime(void);
// Accepted for any period from 1 ms: the clock and the waits here already
// run at 1 ms. A period of 0 is TIMERR_NOCANDO, and so is an end with no
// begin of the same period left to match.
MMRESULT timeBeginPeriod(UINT uPeriod);
MMRESULT timeEndPeriod(UINT uPeriod);

// ---------------------------------------------------------------- multimedia timer

typedef struct timecaps_tag {
  UINT wPeriodMin;  // the shortest period and delay, milliseconds
  UINT wPeriodMax;  // the longest
} TIMECAPS, *PTIMECAPS, *LPTIMECAPS;

MMRESULT timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc);

// Called on the timer service's own thread: it may post messages
// (PostMessageA) but must not call any other window function.
typedef void(CALLBACK* LPTIMECALLBACK)(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                       DWORD_PTR dw2);
typedef LPTIMECALLBACK PTIMECALLBACK;

#define TIME_ONESHOT 0x0000
#define TIME_PERIODIC 0x0001
#define TIME_CALLBACK_FUNCTION 0x0000
#define TIME_CALLBACK_EVENT_SET 0x0010    // not supported here
#define TIME_CALLBACK_EVENT_PULSE 0x0020  // not supported here
#define TIME_KILL_SYNCHRONOUS 0x0100      // accepted; every kill here waits anyway

// A periodic timer keeps an absolute schedule: the k-th call is due uDelay*k
// ms after the timer was set, whatever the lateness of earlier calls.
// Returns the timer's id, or 0 when it cannot be set.
MMRESULT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser,
                      UINT fuEvent);
// Waits for a callback in progress to return, except when called from inside
// that callback; either way the callback is not called again. TIMERR_NOCANDO
// for an id that is not (or no longer) set.
MMRESULT timeKillEvent(UINT uTimerID);

// ---------------------------------------------------------------- MIDI output

#define MAXPNAMELEN 32
#define MIDI_MAPPER ((UINT)-1)

#define MIDIERR_BASE 64
#define MIDIERR_UNPREPARED (MIDIERR_BASE + 0)
#define MIDIERR_STILLPLAYING (MIDIERR_BASE + 1)
#define MIDIERR_NOMAP (MIDIERR_BASE + 2)
#define MIDIERR_NOTREADY (MIDIERR_BASE + 3)
#define MIDIERR_NODEVICE (MIDIERR_BASE + 4)
#define MIDIERR_INVALIDSETUP (MIDIERR_BASE + 5)
#define MIDIERR_BADOPENMODE (MIDIERR_BASE + 6)

// The device's technology (MIDIOUTCAPS.wTechnology).
#define MOD_MIDIPORT 1   // an external MIDI port
#define MOD_SYNTH 2
#define MOD_SQSYNTH 3
#define MOD_FMSYNTH 4
#define MOD_MAPPER 5
#define MOD_WAVETABLE 6
#define MOD_SWSYNTH 7    // a software synthesizer

#define MIDICAPS_VOLUME 0x0001
#define MIDICAPS_LRVOLUME 0x0002
#define MIDICAPS_CACHE 0x0004
#define MIDICAPS_STREAM 0x0008

// How midiOutOpen reports back. Only CALLBACK_NULL is supported here.
#define CALLBACK_TYPEMASK 0x00070000L
#define CALLBACK_NULL 0x00000000L
#define CALLBACK_WINDOW 0x00010000L
#define CALLBACK_TASK 0x00020000L
#define CALLBACK_THREAD CALLBACK_TASK
#define CALLBACK_FUNCTION 0x00030000L
#define CALLBACK_EVENT 0x00050000L

typedef HMIDIOUT* LPHMIDIOUT;

typedef struct tagMIDIOUTCAPSA {
  WORD wMid;                  // manufacturer
  WORD wPid;                  // product
  MMVERSION vDriverVersion;   // major in the high byte, minor in the low byte
  CHAR szPname[MAXPNAMELEN];  // product name, NUL-terminated (31 characters at most)
  WORD wTechnology;           // MOD_*
  WORD wVoices;
  WORD wNotes;
  WORD wChannelMask;          // bit n: channel n answers
  DWORD dwSupport;            // MIDICAPS_*
} MIDIOUTCAPSA, *PMIDIOUTCAPSA, *LPMIDIOUTCAPSA;
static_assert(sizeof(MIDIOUTCAPSA) == 52, "MIDIOUTCAPSA is a 52-byte record");
typedef MIDIOUTCAPSA MIDIOUTCAPS;
typedef LPMIDIOUTCAPSA LPMIDIOUTCAPS;

// External output devices, numbered from 0 in the system's order. The MIDI
// mapper (MIDI_MAPPER) is not counted; it is the layer's own synthesizer.
UINT midiOutGetNumDevs(void);
// Fills at most cbmoc bytes of the record for a device or MIDI_MAPPER.
MMRESULT midiOutGetDevCapsA(UINT_PTR uDeviceID, LPMIDIOUTCAPSA pmoc, UINT cbmoc);
#define midiOutGetDevCaps midiOutGetDevCapsA
MMRESULT midiOutOpen(LPHMIDIOUT phmo, UINT uDeviceID, DWORD_PTR dwCallback, DWORD_PTR dwInstance,
                     DWORD fdwOpen);
// Turns every note off on every channel.
MMRESULT midiOutReset(HMIDIOUT hmo);
// dwMsg: status in bits 0-7, first data byte in bits 8-15, second in 16-23.
// Any thread may send (the sequencer sends from the timer's thread).
MMRESULT midiOutShortMsg(HMIDIOUT hmo, DWORD dwMsg);
MMRESULT midiOutClose(HMIDIOUT hmo);
// The output's volume: the low word the left side, the high word the right,
// 0 silent to 0xFFFF full (where every output starts). hmo is an open handle
// or a device id (MIDI_MAPPER among them) cast to HMIDIOUT; either way the
// volume is the device's, for every handle to it, now and later. Only the
// MIDI mapper, the built-in synthesizer, has one (MIDICAPS_VOLUME and
// MIDICAPS_LRVOLUME in its capabilities): an external device answers
// MMSYSERR_NOTSUPPORTED, its own knob deciding.
MMRESULT midiOutSetVolume(HMIDIOUT hmo, DWORD dwVolume);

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

HB_DECLARE_HANDLE(HWAVEOUT);
#define WAVE_MAPPER ((UINT)-1)

// The waveform output's volume, which PlaySound plays at: the low word the
// left side, the high word the right, 0 silent to 0xFFFF full (where it
// starts), for the sound playing and every later one. There is one output:
// hwo is null, device 0 or WAVE_MAPPER cast to HWAVEOUT; any other is
// MMSYSERR_BADDEVICEID. MMSYSERR_NODRIVER without an audio device.
MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume);
