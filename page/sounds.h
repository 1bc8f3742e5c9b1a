// Sound effects: WAVE resources held in memory from start-up and handed to the
// waveform player, which plays one at a time (a new sound cuts off the last).
#pragma once

#include <windows.h>

enum : int {
  SOUND_FILL_FIRST = 1,   // 1-34: the fill start sounds, chosen without repeats
  SOUND_FILL_LAST = 34,
  SOUND_FILL_LOOP = 35,   // while a long fill spreads
  SOUND_CLEAR_LOOP = 36,  // while a long clear spreads
  SOUND_CLEAR_START = 37,
  SOUND_CLICK = 38,       // a group or color button chosen
  SOUND_COUNT = 39        // table size: ids 1-38, entry 0 empty
};

// The complete in-memory image of each WAVE resource, by sound id, and the
// resource handles they came from.
extern LPVOID lpSounds[SOUND_COUNT];
extern HGLOBAL hSounds[SOUND_COUNT];

// 0: no sound effect plays (a parent's setting); 1 by default.
extern int32_t bSoundsOn;
// The effects' volume as waveOutSetVolume takes it, given to the output as
// the next sound starts: the output may still be opening at start-up.
void SetSoundsVolume(DWORD volume);

int LoadSounds(HINSTANCE hInstance);
int PlaySoundOnce(int id);
int PlaySoundLoop(int id);
int StopSound();
