// The background music. Provisional: the sequencer and the device arrive with
// the music work; the manager's calls are made at their places already.
#pragma once

#include <windows.h>

extern const char* const MidiFileNames[];

class MIDI_MANAGER {
 public:
  MIDI_MANAGER() = default;
  virtual ~MIDI_MANAGER();

  int InitializeFileNames(const char* const* names, HWND hwnd);
  int InitializedMIDI();
  int ActivateApp(WPARAM active, HWND hwnd);
  int StopMusic();

  int32_t bMidiInitialized = 0;
};

class MIDIMESSAGES {
 public:
  explicit MIDIMESSAGES(UINT device) : iDevice(device) {}
  UINT iDevice;
};

extern MIDI_MANAGER MidiManager;
extern MIDIMESSAGES MidiMessages;
