#include "music/midi_manager.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "base/diagnostics.h"

const char* const MidiFileNames[] = {"hueberry.mid", nullptr};

// Made before the program's main function runs, the manager before the
// device it drives, and gone in the reverse order after it.
MIDI_MANAGER MidiManager;
MIDIMESSAGES MidiMessages(0);

MIDI_SONGFILE::~MIDI_SONGFILE() = default;

MIDI_MANAGER::~MIDI_MANAGER() = default;

int MIDI_MANAGER::InitializeFileNames(const char* const* names, HWND hwnd) {
  WriteLog("MIDI_MANAGER::InitializeFileNames");
  char szDir[MAX_PATH];
  const DWORD n = GetCurrentDirectoryA(sizeof szDir, szDir);
  MIDI_SONGFILE& song = aSongFiles[0];
  {
    // The end-of-song restart on the timer's thread reads this path.
    std::unique_lock<std::mutex> load = HoldLoads();
    song.pszFileName = names[0];
    song.szPath[0] = 0;
    // A directory that could not be read, or a path too long for the field,
    // leaves no path: no music, rather than another file's.
    if (n > 0 && n < sizeof szDir) {
      char szFull[2 * MAX_PATH + 2];
      const int len = std::snprintf(szFull, sizeof szFull, "%s\\%s", szDir, names[0]);
      if (len > 0 && size_t(len) < sizeof song.szPath) std::memcpy(song.szPath, szFull, size_t(len) + 1);
    }
  }
  MidiMessages.User_Opendevice(hwnd);
  PlayCurrentSong();
  return 1;
}

int MIDI_MANAGER::InitializedMIDI() {
  bMidiInitialized = 1;
  return 1;
}

int MIDI_MANAGER::PlayCurrentSong() {
  if (!bActive) return 0;
  const char* path = aSongFiles[iCurrentSong].szPath;
  if (!path[0]) return 0;
  MidiMessages.LoadMidiFile(path);
  return 1;
}

int MIDI_MANAGER::StopMusic() {
  MidiMessages.CloseDevice();
  return 1;
}

int MIDI_MANAGER::ActivateApp(WPARAM active, HWND hwnd) {
  bActive = int32_t(active);
  WriteLog("MIDI_MANAGER::ActivateApp %i", bActive);
  if (!bActive) return StopMusic();
  if (bMidiInitialized == 1) return InitializeFileNames(MidiFileNames, hwnd);
  return 0;
}
