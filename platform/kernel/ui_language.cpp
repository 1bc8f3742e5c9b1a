#include "kernel/ui_language.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "hb_testing.h"
#include "hb_text.h"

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

namespace hb {

char16_t UnicodeOf1252(unsigned char c) {
  // 0x80-0x9F are Windows-1252's own; the rest of its upper half is Latin-1
  static constexpr char16_t kHigh[32] = {0x20AC, '?',    0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, '?',    0x017D, '?',
                                         '?',    0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, '?',    0x017E, 0x0178};
  return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : char16_t(c);
}

std::string Utf8From1252(std::string_view text) {
  std::string out;
  for (char byte : text) {
    const char16_t cp = UnicodeOf1252(static_cast<unsigned char>(byte));
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace hb
