// The string table and its two text slots, and the program's other words.
#pragma once

#include <libintl.h>
#include <windows.h>

extern char szText[2][512];

// Slot 0 holds message texts and slot 1 captions, so both can go to one message box.
// The table holds the English; LoadStringA gives it in the desktop's language.
const char* LoadStr(UINT id, int slot);

// A word the program shows, in the desktop's language (the catalog the
// platform chose at start-up; Windows-1252), English where there is none.
// N_ marks a word for the catalog where it is translated later, by whoever
// shows it.
#define _(english) gettext(english)
#define N_(english) english

// The domain of the program's catalogs (<locale dir>/<lang>/LC_MESSAGES/hueberry.mo).
inline constexpr const char* kTextDomain = "hueberry";
