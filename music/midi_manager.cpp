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
  MIDI_SONGFILE& song = aSongFiles[0];
  char szDir[sizeof song.szPath];
  const DWORD n = GetCurrentDirectoryA(sizeof szDir, szDir);
  {
    // The end-of-song restart on the timer's thread reads this path.
    std::unique_lock<std::mutex> load = HoldLoads();
    song.pszFileName = names[0];
    song.szPath[0] = 0;
    // A folder that could not be read, or a path longer than the system
    // opens, leaves no path: no music, rather than another file's.
    if (n == 0 || n >= sizeof szDir) {
      WriteLog("MIDI_MANAGER::InitializeFileNames no music: the current folder cannot be read");
    } else {
      const int len = std::snprintf(song.szPath, sizeof song.szPath, "%s\\%s", szDir, names[0]);
      if (len < 0 || size_t(len) >= sizeof song.szPath) {
        song.szPath[0] = 0;
        WriteLog("MIDI_MANAGER::InitializeFileNames no music: the path of %s is too long", names[0]);
      }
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
