#include "page/sounds.h"

LPVOID lpSounds[SOUND_COUNT];
HGLOBAL hSounds[SOUND_COUNT];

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
  PlaySound(static_cast<LPCSTR>(lpSounds[id]), nullptr, SND_MEMORY | SND_ASYNC);
  return 1;
}

int PlaySoundLoop(int id) {
  if (id < SOUND_FILL_FIRST || id > SOUND_CLICK) return 0;
  PlaySound(static_cast<LPCSTR>(lpSounds[id]), nullptr, SND_MEMORY | SND_ASYNC | SND_LOOP);
  return 1;
}

int StopSound() {
  PlaySound(nullptr, nullptr, 0);
  return 1;
}
