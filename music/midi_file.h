// The song model and the Standard MIDI File reader. A song is read into
// memory in one pass and every track is scanned before anything plays, so
// the player can trust the bytes it walks.
#pragma once

#include <windows.h>

#include <cstdint>

struct MIDI_TRACK {
  uint32_t dwLength;       // bytes of event data
  BYTE* pData;             // the event data exactly as stored; owned
  BYTE* pCursor;           // the player's position inside pData
  uint8_t bRunningStatus;  // the player's running status
  int32_t bDeltaLoaded;    // the first delta-time has been read
  int32_t bEnded;          // End of Track reached
  float fCountdown;        // ticks left until the next event
  int32_t lTotalTicks;     // sum of the delta-times up to End of Track
};

struct MIDI_FILE {
  HWND hWnd;
  HMIDIOUT hMidiOut;
  int16_t wFormat;
  int16_t nTracks;
  int16_t nDivision;
  int32_t dwTempo;
  MIDI_TRACK* pTracks;  // exactly nTracks records, or none
  uint32_t uTimerPeriod;
  int32_t bTimerActive;
  uint32_t uTimerId;
  uint32_t uPeriodsPlayed;  // timer periods played since the song was put in place
};

// Nothing on success; otherwise a message in the reader's own storage, valid
// until the next call. On failure the record holds no tracks.
const char* ReadMidiFile(const char* path, MIDI_FILE* file);
void FreeMidiFile(MIDI_FILE* file);

constexpr uint16_t SwapWord(uint16_t value) {
  return static_cast<uint16_t>((value >> 8) | (value << 8));
}
constexpr uint32_t SwapDword(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}
