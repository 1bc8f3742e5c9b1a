#include "music/midi_manager.h"

const char* const MidiFileNames[] = {"hueberry.mid", nullptr};

MIDI_MANAGER::~MIDI_MANAGER() = default;

int MIDI_MANAGER::InitializeFileNames(const char* const*, HWND) { return 1; }

int MIDI_MANAGER::InitializedMIDI() {
  bMidiInitialized = 1;
  return 1;
}

int MIDI_MANAGER::ActivateApp(WPARAM, HWND) { return 0; }
int MIDI_MANAGER::StopMusic() { return 0; }
