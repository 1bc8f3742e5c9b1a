// The sequencer and the MIDI output device: one object that owns the live
// song, plays it from a periodic multimedia timer and sends it to the chosen
// output device.
//
// Two threads share the object: the main thread loads songs and opens and
// closes the device; the timer's thread plays every period and, at the end of
// the song, reads the file again. Two locks keep them apart:
//   - the load lock: one load (reading the file, replacing the song), one
//     close, or one rewrite of the song's path at a time;
//   - the song lock: held by every period's pass, and by whoever replaces,
//     releases or stops the song.
// The main thread takes them in that order and may then wait for the timer
// (a kill waits for a running callback); the callback therefore never waits
// for either: when one is taken it lets that period go.
#pragma once

#include <windows.h>

#include <mutex>

#include "music/midi_file.h"

class MIDIMESSAGES {
 public:
  explicit MIDIMESSAGES(int device) : iDevice(device) {}

  // Reads `path` (or, with none, the path of the last song loaded) and plays
  // it from its beginning in place of the song playing. A file that cannot be
  // read leaves everything as it was and writes its report to the log.
  void LoadMidiFile(const char* path);

  void User_Opendevice(HWND hWnd);
  void SelectDevice();
  // Stops the song, closes the device (with a reset) and releases the song.
  void CloseDevice();

  MIDI_FILE objFile{};       // the live song; first, as the timer's user value relies on
  int32_t iDevice;           // chosen device, -1 the mapper, -2 after a failed open
  const char* pszMidiPath{};  // the last song loaded with success; not owned
  // The least time from a song's start to its reading again, however little
  // time the song took: one nearly all at one instant would otherwise be read
  // and sent whole at almost every period. Race tests shorten it.
  uint32_t uShortestRepeatMs = 1000;
};

// Kills the song's timer, ends its timer period, resets the device and waits
// 10 ms; nothing when its timer is not set. The caller holds the song lock.
void StopPlayback(MIDI_FILE* file);
// Puts every track at its start (its running status none again), the tempo
// at its default and the count of periods played at 0.
void RewindMidiFile(MIDI_FILE* file);
// The timer callback; `user` is the MIDIMESSAGES object.
void CALLBACK MidiTimerProc(UINT uTimerId, UINT uMsg, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

// Ticks that one timer period is worth at the song's tempo in force.
double TicksPerPeriod(const MIDI_FILE* file);
// One period's pass over the tracks: sends what has fallen due and returns
// how many tracks had not ended when the pass began on them.
int PlayPeriod(MIDI_FILE* file);
// After a pass: how many of the periods that follow are sure to send nothing
// and to change nothing but the countdowns (0 when the next may).
uint32_t QuietPeriods(const MIDI_FILE* file);

// The two locks, for the manager's path rewrite and for tests that look at
// the song while it plays.
std::unique_lock<std::mutex> HoldLoads();
std::unique_lock<std::mutex> HoldSong();

// The device. Opening resets it and sends program 0 on channel 0; the other
// fifteen channels follow 10 ms apart from a timer, after the call returns.
HMIDIOUT OpenMidiDevice(UINT uDeviceId);
// The device has had its sixteen program changes and the 10 ms after the
// last; true for no device, or one not opened by OpenMidiDevice. Any thread.
bool MidiDeviceSettled(HMIDIOUT hMidiOut);
MMRESULT SendShortMsg(HMIDIOUT hMidiOut, DWORD dwMessage);
MMRESULT SendChannelMsg(HMIDIOUT hMidiOut, BYTE bStatus, BYTE bChannel, BYTE bData1, BYTE bData2);
MMRESULT SendProgramChange(HMIDIOUT hMidiOut, BYTE bChannel, BYTE bProgram);

extern MIDIMESSAGES MidiMessages;
