// The names of the string table stand for the texts they are used for, and
// every string of resources/strings.txt has its name.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "base/string_ids.h"
#include "base/strings.h"
#include "support/app/app_support.h"

namespace {

// Holds the string ids against the string table in both directions. Each id in kNamed must load
// its text through LoadStr, and the ids found in resources/strings.txt must be the same set as
// those listed here, so a string added on one side only fails the second test.
const struct {
  unsigned id;
  const char* text;
} kNamed[] = {
    {IDS_STARTUP, "Start Up"},
    {IDS_NO_TIMER, "Could not start timer."},
    {IDS_PROGRAM_NAME, "Hueberry"},
    {IDS_NOT_A_PAGE, "This is not a Hueberry page."},
    {IDS_PAGE_MISSING, "The file %s is missing."},
    {IDS_NO_PAGE_LOADS, "All of the Hueberry pages are missing or damaged. The program is unusable."},
};

TEST(StringIds, EachNameLoadsItsText) {
  apptest::InstallHeadless();
  for (const auto& named : kNamed) EXPECT_STREQ(LoadStr(named.id, 0), named.text) << "id " << named.id;
}

TEST(StringIds, EveryStringOfTheTableHasAName) {
  std::ifstream table(HB_SOURCE_DIR "/resources/strings.txt");
  ASSERT_TRUE(table) << "resources/strings.txt";
  // Captures the digits alone: a line starting STRING #12 " gives 12, and lines of another form
  // are passed over.
  const std::regex line(R"(^STRING #(\d+) ")");
  std::set<unsigned> inTable, named;
  for (std::string text; std::getline(table, text);) {
    std::smatch m;
    if (std::regex_search(text, m, line)) inTable.insert(unsigned(std::stoul(m[1])));
  }
  for (const auto& n : kNamed) named.insert(n.id);
  EXPECT_EQ(inTable, named);
}

}  // namespace
