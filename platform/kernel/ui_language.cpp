#include "kernel/ui_language.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "hb_testing.h"

namespace hb::kernel {
namespace {

std::string domainName;
std::string language;

const char* FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (const char* value = std::getenv(name); value && *value) return value;
  return nullptr;
}

// The "Language:" field of the catalog's header, the entry of the empty msgid.
std::string CatalogLanguage(const char* domain) {
  const char* header = dgettext(domain, "");
  if (!header || !*header) return {};
  const char* field = std::strstr(header, "Language: ");
  if (!field) return {};
  field += std::strlen("Language: ");
  return std::string(field, std::strcspn(field, "\n"));
}

}  // namespace

void StartMessages(const char* domain, const std::string& localeDir) {
  domainName.clear();
  language.clear();
  if (!domain) return;
  // Only the messages' category follows the desktop: numbers and the
  // settings file are read the same in every language.
  if (!std::setlocale(LC_MESSAGES, "")) {
    // The desktop names a language whose locale this system has not got
    // (not generated): gettext would then fall back to English. The words
    // are still wanted, and the catalogs carry their own encoding, so the
    // name is given to gettext as its language list, as LANGUAGE would.
    const char* name = FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"});
    if (name && std::strcmp(name, "C") != 0 && std::strcmp(name, "POSIX") != 0 &&
        std::setlocale(LC_MESSAGES, "C.UTF-8") && !FirstSet({"LANGUAGE"}))
      setenv("LANGUAGE", name, 1);
  }
  bindtextdomain(domain, localeDir.c_str());
  bind_textdomain_codeset(domain, "CP1252");
  textdomain(domain);
  domainName = domain;
  language = CatalogLanguage(domain);
}

const std::string& UiLanguage() { return language; }

const char* SystemText(const char* english) {
  if (domainName.empty() || !english || !*english) return english;
  return dgettext(domainName.c_str(), english);
}

}  // namespace hb::kernel
