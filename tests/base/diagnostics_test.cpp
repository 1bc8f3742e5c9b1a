// log.txt takes whole lines only: a line the disk has no room for leaves the
// file as it was, and a first line that does not fit leaves no empty log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/app/app_support.h"
#include "base/diagnostics.h"
#include "support/file_limit.h"

namespace {

using apptest::ReadFile;

std::string Text(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(LogFile, ALineThatDoesNotFitLeavesTheLogAsItWas) {
  apptest::TempDir dir;
  bLogEnabled = 1;
  {
    testsupport::FileSizeLimit fullDisk(0);
    EXPECT_EQ(WriteLog("MIDI_MANAGER::ActivateApp %i", 1), 0);
    EXPECT_FALSE(std::filesystem::exists("log.txt"));
  }
  EXPECT_EQ(WriteLog("first"), 1);
  const std::string one = Text(ReadFile("log.txt"));
  {
    testsupport::FileSizeLimit nearlyFull(one.size() + 8);
    EXPECT_EQ(WriteLog("SavePage %s failed (error %u): %s", "bones.col", 112u, "kept until it can be saved"), 0);
    EXPECT_EQ(Text(ReadFile("log.txt")), one);
  }
  EXPECT_EQ(WriteLog("second"), 1);
  const std::string text = Text(ReadFile("log.txt"));
  EXPECT_EQ(text.rfind(one, 0), 0u);
  EXPECT_TRUE(text.ends_with(":  second\n")) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

}  // namespace
