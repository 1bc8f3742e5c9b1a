// The user interface's language as the desktop's locale chooses it, through
// the build's own catalogs: gettext's order (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG), a language whose locale this system has not generated, and English
// where no catalog answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hb_testing.h"
#include "hb_text.h"
#include "kernel/ui_language.h"

namespace {

using hb::kernel::StartMessages;
using hb::kernel::SystemText;
using hb::kernel::UiLanguage;

struct Case {
  const char* name;
  const char* language, *all, *messages, *lang;  // null: unset
  const char* chosen;
  const char* cancel;  // the system's "Cancel" in it
};

const Case kCases[] = {
    {"German", nullptr, nullptr, nullptr, "de_DE.UTF-8", "de", "Abbrechen"},
    {"GermanOfAustria", nullptr, nullptr, nullptr, "de_AT.UTF-8", "de", "Abbrechen"},
    {"JapaneseHasNoCatalog", nullptr, nullptr, nullptr, "ja_JP.UTF-8", "", "Cancel"},
    {"PortugalIsNotBrazil", nullptr, nullptr, nullptr, "pt_PT.UTF-8", "", "Cancel"},
    {"Brazil", nullptr, nullptr, nullptr, "pt_BR.UTF-8", "pt_BR", "Cancelar"},
    {"LcAllBeforeLang", nullptr, "es_ES.UTF-8", nullptr, "de_DE.UTF-8", "es", "Cancelar"},
    {"LcMessagesBeforeLang", nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr", "Annuler"},
    {"LanguageListFirstWithACatalog", "ja:fr:de", nullptr, nullptr, "en_US.UTF-8", "fr", "Annuler"},
    {"LanguageIgnoredInTheCLocale", "de", nullptr, nullptr, "C", "", "Cancel"},
    {"NothingSet", nullptr, nullptr, nullptr, nullptr, "", "Cancel"},
};

void Set(const char* name, const char* value) {
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

class UiLanguageChoice : public ::testing::TestWithParam<Case> {};

TEST_P(UiLanguageChoice, FollowsTheLocale) {
  const Case& c = GetParam();
  Set("LANGUAGE", c.language);
  Set("LC_ALL", c.all);
  Set("LC_MESSAGES", c.messages);
  Set("LANG", c.lang);
  StartMessages("hueberry", std::string(HB_BINARY_DIR) + "/locale");
  EXPECT_EQ(UiLanguage(), c.chosen);
  EXPECT_STREQ(SystemText("Cancel"), c.cancel);
}

INSTANTIATE_TEST_SUITE_P(Locales, UiLanguageChoice, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(UiLanguage, WithoutADomainEverythingStaysEnglish) {
  setenv("LANG", "de_DE.UTF-8", 1);
  StartMessages(nullptr, std::string(HB_BINARY_DIR) + "/locale");
  EXPECT_EQ(UiLanguage(), "");
  EXPECT_STREQ(SystemText("Cancel"), "Cancel");
}

TEST(UiLanguage, CatalogsAnswerInWindows1252) {
  setenv("LANG", "de_DE.UTF-8", 1);
  StartMessages("hueberry", std::string(HB_BINARY_DIR) + "/locale");
  // "Ignorieren" is plain; the catalog's UTF-8 "beschädigt" arrives as 0xE4
  EXPECT_STREQ(SystemText("Ignore"), "Ignorieren");
  EXPECT_NE(std::string(SystemText("All of the Hueberry pages are missing or damaged. The program is unusable."))
                .find("besch\xe4" "digt"),
            std::string::npos);
}

TEST(UiLanguage, Windows1252ToUtf8) {
  EXPECT_EQ(hb::Utf8From1252("Gr\xfc\xdf" "e \x80 \x93" "x\x94"), "Grüße € “x”");
  EXPECT_EQ(hb::Utf8From1252("\x81"), "?");  // no character there
  EXPECT_EQ(hb::Utf8From1252(""), "");
}

// Every byte the code page gives a character comes back from that character;
// the five it leaves unused give theirs only on request, and come back as none.
TEST(UiLanguage, Windows1252BothWays) {
  int unused = 0;
  for (int b = 1; b < 256; ++b) {
    const char16_t u = hb::UnicodeOf1252(static_cast<unsigned char>(b), 0);
    if (u == 0) {
      ++unused;
      EXPECT_EQ(hb::UnicodeOf1252(static_cast<unsigned char>(b), char16_t(b)), char16_t(b));
      EXPECT_EQ(hb::CodePageByteOf(char32_t(b)), 0) << b;
      continue;
    }
    EXPECT_EQ(hb::CodePageByteOf(u), b) << b;
  }
  EXPECT_EQ(unused, 5);
  EXPECT_EQ(hb::CodePageByteOf(U'\u0101'), 0);  // a Latin letter Windows-1252 has not got
}

}  // namespace
