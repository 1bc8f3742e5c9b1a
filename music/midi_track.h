// The event grammar of a track, read twice: once with bounds at load time to
// prove every event complete, once at play time to act on each event.
#pragma once

#include "music/midi_file.h"

// Nothing when the track is good (its lTotalTicks set); otherwise a message
// naming the track and the byte offset, in the scanner's own storage.
const char* CheckTrack(MIDI_FILE* file, MIDI_TRACK* track, int index);

// Bounded reads of the scanner: the value, or -1 at the end of the data (or,
// for a variable-length quantity, when it grows past what the scan allows).
int ReadTrackByte(const BYTE** cursor, const BYTE* end);
int32_t ReadTrackVarLen(const BYTE** cursor, const BYTE* end);

// The player's unbounded reads.
BYTE GetByte(BYTE** cursor);
uint32_t GetVarLen(BYTE** cursor);
uint32_t GetTempo(BYTE** cursor);

// Decodes the event at the cursor of track `index` (its delta-time already
// consumed) and returns the track's bEnded flag afterwards.
int32_t PlayNextEvent(MIDI_FILE* file, int index);

// Where channel messages leave: the output device's send, which fails when no
// device is open. Tests put a recorder here.
using MidiShortMsgFn = MMRESULT (*)(HMIDIOUT, DWORD);
extern MidiShortMsgFn g_pfnMidiOutShortMsg;
