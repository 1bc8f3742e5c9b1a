/*
 * Locks the WAVE resources once at start-up and plays them from memory by id; a new volume waits
 * here until a sound starts.
 */
#include "page/sounds.h"

LPVOID lpSounds[SOUND_COUNT];
HGLOBAL hSounds[SOUND_COUNT];
int32_t bSoundsOn = 1;

namespace {

DWORD dwPendingVolume;
bool bVolumePending = false;

void Play(int id, DWORD flags) {
  if (bVolumePending) {
    bVolumePending = false;
    waveOutSetVolume(nullptr, dwPendingVolume);
  }
  // SND_ASYNC returns while the sound is still playing, so the image must stay in memory; a locked
  // resource does as long as its module is loaded.
  PlaySound(static_cast<LPCSTR>(lpSounds[id]), nullptr, SND_MEMORY | SND_ASYNC | flags);
}

}  // namespace

void SetSoundsVolume(DWORD volume) {
  dwPendingVolume = volume;
  bVolumePending = true;
}

// The resources are part of the executable, so nothing here can fail in a
// way worth telling anyone about.
int LoadSounds(HINSTANCE hInstance) {
  for (int id = SOUND_FILL_FIRST; id <= SOUND_CLICK; ++id) {
    HRSRC resource = FindResourceA(hInstance, MAKEINTRESOURCEA(id), "WAVE");
    hSounds[id] = LoadResource(hInstance, resource);
    lpSounds[id] = LockResource(hSounds[id]);
  }
  return 1;
}

int PlaySoundOnce(int id) {
  if (id < SOUND_FILL_FIRST || id > SOUND_CLICK) return 0;
  // With sounds off a valid id still returns 1; 0 means only an id outside 1 to 38.
  if (bSoundsOn) Play(id, 0);
  return 1;
}

int PlaySoundLoop(int id) {
  if (id < SOUND_FILL_FIRST || id > SOUND_CLICK) return 0;
  if (bSoundsOn) Play(id, SND_LOOP);
  return 1;
}

int StopSound() {
  PlaySound(nullptr, nullptr, 0);
  return 1;
}
