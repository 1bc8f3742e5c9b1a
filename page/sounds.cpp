#include "page/sounds.h"

// Provisional: nothing is loaded or played yet.
int LoadSounds(HINSTANCE) { return 1; }
int PlaySoundOnce(int) { return 1; }
int PlaySoundLoop(int) { return 1; }
int StopSound() { return 1; }
