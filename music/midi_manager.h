// The music manager: ties the background music to the life of the program.
// The song plays while the program is active; losing activation closes the
// device, and regaining it opens the device again and plays the song from its
// beginning. Main thread only.
#pragma once

#include <windows.h>

#include <climits>

#include "music/midi_messages.h"

extern const char* const MidiFileNames[];

class MIDI_SONGFILE {
 public:
  MIDI_SONGFILE() = default;
  virtual ~MIDI_SONGFILE();

  // The music file's full path: room for the longest path the system opens,
  // since the data folder may lie deeper than the 260 characters of old.
  char szPath[PATH_MAX]{};
  const char* pszFileName = nullptr;  // from the names table; not owned
};

class MIDI_MANAGER {
 public:
  MIDI_MANAGER() = default;
  virtual ~MIDI_MANAGER();

  int InitializeFileNames(const char* const* names, HWND hwnd);
  int InitializedMIDI();
  int ActivateApp(WPARAM active, HWND hwnd);
  int StopMusic();
  int PlayCurrentSong();

  int32_t iCurrentSong = 0;
  MIDI_SONGFILE aSongFiles[1];
  int32_t bActive = 0;
  int32_t bMidiInitialized = 0;
};

extern MIDI_MANAGER MidiManager;
