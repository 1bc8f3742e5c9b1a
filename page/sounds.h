// Sound effects. For now the sounds are silent: the effects and their
// no-repeat choice arrive with the sound set.
#pragma once

#include <windows.h>

enum : int { SOUND_CLICK = 38 };

int LoadSounds(HINSTANCE instance);
int PlaySoundOnce(int id);
int PlaySoundLoop(int id);
int StopSound();
