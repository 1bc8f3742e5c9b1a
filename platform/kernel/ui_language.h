// The language of the user interface, as the desktop's locale chooses it: the
// program's message catalog (gettext), and the system's own words (message
// box buttons, the print dialog) in the same language.
#pragma once

#include <string>

namespace hb::kernel {

// Binds the program's catalog `domain` under `localeDir` (<dir>/<lang>/
// LC_MESSAGES/<domain>.mo) and makes it the default one, so that gettext()
// anywhere in the program answers from it, in Windows-1252 as every A
// function takes text. The language comes from LANGUAGE, LC_ALL, LC_MESSAGES
// and LANG as gettext reads them. A null domain leaves everything English.
void StartMessages(const char* domain, const std::string& localeDir);

// UiLanguage(), the language of the catalog that answers, is in hb_testing.h.

// One of the system's own words in the user interface's language, Windows-1252.
const char* SystemText(const char* english);

// (Windows-1252 to Unicode and UTF-8 is in hb_text.h.)

}  // namespace hb::kernel
