// The sequencer: plays the live song from a periodic multimedia timer and
// starts it again at its end.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "base/diagnostics.h"
#include "hb_platform.h"
#include "music/midi_messages.h"
#include "music/midi_track.h"

namespace {

std::mutex csLoad;  // one load, close or path rewrite at a time
std::mutex csPlay;  // the song's state: the timer's pass, its replacement and release

// A song repeats only when playing it took time: one without tracks, or
// whose tracks all end at tick 0, plays once. Every tempo and division that
// the reader lets through is at least 1, so any tick takes time.
bool SongRepeats(const MIDI_FILE* file) {
  for (int i = 0; i < file->nTracks; ++i)
    if (file->pTracks[i].lTotalTicks > 0) return true;
  return false;
}

// Reads `path` into a fresh record, then, with the song lock, puts it in
// place of the live song and starts its timer. The caller holds the load lock.
void LoadLocked(MIDIMESSAGES* self, const char* path, bool holdingSong) {
  MIDI_FILE fresh{};
  fresh.hWnd = self->objFile.hWnd;
  fresh.hMidiOut = self->objFile.hMidiOut;
  const char* read = path ? path : self->pszMidiPath;
  const char* problem = read ? ReadMidiFile(read, &fresh) : "No song has been loaded.";
  if (problem) {
    char report[320];
    std::snprintf(report, sizeof report, "LoadMidiFile reports: %s\n", problem);
    WriteLog("%.*s", int(std::strlen(report)) - 1, report);
    return;
  }
  if (path) self->pszMidiPath = path;

  std::unique_lock<std::mutex> song(csPlay, std::defer_lock);
  if (!holdingSong) song.lock();
  MIDI_FILE* file = &self->objFile;
  StopPlayback(file);
  FreeMidiFile(file);
  // The device may have been opened while the file was read.
  fresh.hMidiOut = file->hMidiOut;
  fresh.hWnd = file->hWnd;
  *file = fresh;

  TIMECAPS caps{};
  timeGetDevCaps(&caps, sizeof caps);
  file->uTimerPeriod = std::max<UINT>(caps.wPeriodMin, 1);
  RewindMidiFile(file);
  timeBeginPeriod(file->uTimerPeriod);
  file->bTimerActive = 1;
  file->uTimerId = timeSetEvent(file->uTimerPeriod, 0, MidiTimerProc, reinterpret_cast<DWORD_PTR>(self),
                                TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
}

}  // namespace

std::unique_lock<std::mutex> HoldLoads() { return std::unique_lock<std::mutex>(csLoad); }
std::unique_lock<std::mutex> HoldSong() { return std::unique_lock<std::mutex>(csPlay); }

void MIDIMESSAGES::LoadMidiFile(const char* path) {
  std::lock_guard<std::mutex> load(csLoad);
  LoadLocked(this, path, false);
}

void StopPlayback(MIDI_FILE* file) {
  if (!file->bTimerActive) return;
  // A timer that its own callback has already killed is not killed again:
  // its identifier may by now belong to another timer.
  if (file->uTimerId) timeKillEvent(file->uTimerId);
  file->uTimerId = 0;
  timeEndPeriod(file->uTimerPeriod);
  midiOutReset(file->hMidiOut);
  Sleep(10);
  file->bTimerActive = 0;
}

void RewindMidiFile(MIDI_FILE* file) {
  file->dwTempo = 500000;
  file->uPeriodsPlayed = 0;
  for (int i = 0; i < file->nTracks; ++i) {
    MIDI_TRACK& track = file->pTracks[i];
    track.pCursor = track.pData;
    // A track played before starts again as it was read: a first event
    // given by its data bytes alone plays under no status, not the last one.
    track.bRunningStatus = 0;
    track.bDeltaLoaded = 0;
    track.bEnded = 0;
    track.fCountdown = 0;
  }
}

double TicksPerPeriod(const MIDI_FILE* file) {
  return 1000.0 * double(file->uTimerPeriod) * double(file->nDivision) / double(file->dwTempo);
}

int PlayPeriod(MIDI_FILE* file) {
  int live = 0;
  for (int i = 0; i < file->nTracks; ++i) {
    MIDI_TRACK& track = file->pTracks[i];
    if (track.bEnded) continue;
    ++live;
    if (!track.bDeltaLoaded) {
      track.fCountdown = float(GetVarLen(&track.pCursor));
      track.bDeltaLoaded = 1;
    } else {
      track.fCountdown = float(double(track.fCountdown) - TicksPerPeriod(file));
    }
    while (track.fCountdown <= 0) {
      if (PlayNextEvent(file, i)) {
        --live;
        break;
      }
      track.fCountdown = float(double(track.fCountdown) + double(GetVarLen(&track.pCursor)));
    }
  }
  return live;
}

uint32_t QuietPeriods(const MIDI_FILE* file) {
  const double delta = TicksPerPeriod(file);
  if (!(delta > 0) || !std::isfinite(delta)) return 0;
  double quiet = 4e9;
  for (int i = 0; i < file->nTracks; ++i) {
    const MIDI_TRACK& track = file->pTracks[i];
    if (track.bEnded) continue;
    if (!track.bDeltaLoaded || !(track.fCountdown > 0)) return 0;
    // Each period's step, rounded to a float, removes at most delta and half
    // a unit in the last place of the countdown, which only shrinks: j steps
    // leave it above 0 while j * (delta + ulp) < countdown.
    const float c = track.fCountdown;
    const double ulp = double(std::nextafter(c, INFINITY)) - double(c);
    quiet = std::min(quiet, std::floor(double(c) / (delta + ulp)) - 1);
  }
  return quiet > 0 ? uint32_t(quiet) : 0;
}

void CALLBACK MidiTimerProc(UINT uTimerId, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* self = reinterpret_cast<MIDIMESSAGES*>(user);
  // The main thread holds the song while it replaces, stops or closes it, and
  // may be waiting for this callback to return: this period is let go.
  std::unique_lock<std::mutex> song(csPlay, std::try_to_lock);
  if (!song.owns_lock()) return;
  MIDI_FILE* file = &self->objFile;
  // A period of a timer already stopped, that began before it was killed.
  if (!file->bTimerActive || file->uTimerId != uTimerId) return;
  // The device is still being brought to its programs: the song starts after.
  if (!MidiDeviceSettled(file->hMidiOut)) return;

  // The timer's calls never come sooner than their schedule, so periods
  // counted here are never more than the time that has passed.
  if (file->uPeriodsPlayed < UINT32_MAX) ++file->uPeriodsPlayed;
  const int live = PlayPeriod(file);
  // Without a division no time ever passes: what was due at the start has played.
  if (live > 0 && file->nDivision > 0) {
    // The periods up to the next event only count down: the timer may make
    // them late, together with the one that sends.
    if (const uint32_t quiet = QuietPeriods(file)) hb::IdleTimerPeriods(uTimerId, quiet);
    return;
  }

  if (!SongRepeats(file)) {
    timeKillEvent(uTimerId);
    file->uTimerId = 0;
    return;
  }
  // Ended early: the timer runs on idle until the song may be read again.
  if (uint64_t(file->uPeriodsPlayed) * file->uTimerPeriod < self->uShortestRepeatMs) return;
  // A load or close under way on the main thread takes the song's place; if
  // it fails, the next period tries the restart again.
  std::unique_lock<std::mutex> load(csLoad, std::try_to_lock);
  if (!load.owns_lock()) return;
  timeKillEvent(uTimerId);
  file->uTimerId = 0;
  LoadLocked(self, nullptr, true);
}
