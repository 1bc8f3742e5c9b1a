// The program's static objects, defined in one place so that they are built
// in this order before WinMain and destroyed in the reverse order after it.
#include <windows.h>

#include "app/instance_guard.h"
#include "music/midi_manager.h"
#include "page/random.h"
#include "ui/fonts.h"

int32_t UsedValues[35];
FontSet ArialFonts("arial");
FontSet ArialBoldFonts("arial bold");
INSTANCE_GUARD InstanceGuard;
MIDI_MANAGER MidiManager;
MIDIMESSAGES MidiMessages(0);
Randomizer RandomGenerator;
