// The string table and its two text slots.
#pragma once

#include <windows.h>

extern char szText[2][512];

// Slot 0 holds message texts and slot 1 captions, so both can go to one message box.
const char* LoadStr(UINT id, int slot);
