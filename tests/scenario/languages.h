// The languages the program speaks, for the tests that go through each: the
// locale that chooses it (LANG alone) and what its missing-page message box
// says, as the platform traces it (caption|text|buttons|icon, Windows-1252).
// English comes from a locale that has no catalog.
#pragma once

#include <ostream>
#include <string>

namespace scenario {

struct Language {
  const char* code;  // the catalog's, "" suffix for English
  const char* locale;
  const char* missingPageBox;
};

inline const Language kLanguages[] = {
    {"en", "en_US.UTF-8", "Hueberry|The file duck.col is missing.|OK|warning"},
    {"de", "de_DE.UTF-8", "Hueberry|Die Datei duck.col fehlt.|OK|warning"},
    {"fr", "fr_FR.UTF-8", "Hueberry|Le fichier duck.col est introuvable.|OK|warning"},
    {"es", "es_ES.UTF-8", "Hueberry|Falta el archivo duck.col.|Aceptar|warning"},
    {"pt_BR", "pt_BR.UTF-8", "Hueberry|O arquivo duck.col est\xe1 faltando.|OK|warning"},
};

inline void PrintTo(const Language& language, std::ostream* os) { *os << language.code; }

// The test name's part for a language.
struct LanguageName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return info.param.code;
  }
};

}  // namespace scenario
