// printer.dta: created when missing, read through an open that a read-only
// file allows, written in its first four bytes only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/app/app_support.h"
#include "print/print_option.h"
#include "support/thread_caps.h"

namespace {

using apptest::ReadFile;
using apptest::WriteFile;
using Bytes = std::vector<unsigned char>;

class PrinterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::InstallHeadless();
    PrintOption = -1;
  }
  apptest::TempDir dir_;
};

TEST_F(PrinterFile, FirstRunCreatesFourZeroBytes) {
  EXPECT_EQ(LoadPrintOption(), 1);
  EXPECT_EQ(PrintOption, 0);
  EXPECT_EQ(ReadFile("printer.dta"), (Bytes{0, 0, 0, 0}));
}

TEST_F(PrinterFile, ReadsWhatTheFileHolds) {
  const struct {
    Bytes file;
    int32_t value;
  } cases[] = {
      {{2, 0, 0, 0}, 2},
      {{7, 0, 0, 0}, 7},
      {{1, 1}, 0x0101},  // a short file sets only the low bytes it has
      {{}, 0},
      {{0xff, 0xff, 0xff, 0xff, 9, 9}, -1},
  };
  for (const auto& c : cases) {
    WriteFile("printer.dta", c.file);
    PrintOption = 5;
    LoadPrintOption();
    EXPECT_EQ(PrintOption, c.value);
    EXPECT_EQ(ReadFile("printer.dta"), c.file) << "reading changes nothing";
  }
}

TEST_F(PrinterFile, SaveWritesTheFirstFourBytesAndKeepsTheRest) {
  WriteFile("printer.dta", {0, 0, 0, 0, 1, 2, 3, 4, 5, 6});
  LoadPrintOption();
  PrintOption = 2;
  EXPECT_EQ(SavePrintOption(), 1);
  EXPECT_EQ(ReadFile("printer.dta"), (Bytes{2, 0, 0, 0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(PrinterFile, SaveCreatesAMissingFile) {
  PrintOption = 0x01020304;
  EXPECT_EQ(SavePrintOption(), 1);
  EXPECT_EQ(ReadFile("printer.dta"), (Bytes{4, 3, 2, 1}));
}

// A file that may be read but not written keeps its setting, which is used.
TEST_F(PrinterFile, ReadOnlyFileKeepsItsSetting) {
  WriteFile("printer.dta", {2, 0, 0, 0});
  chmod("printer.dta", 0444);
  testsupport::NoPermissionOverride asAUser;
  LoadPrintOption();
  EXPECT_EQ(PrintOption, 2);
  PrintOption = 1;
  EXPECT_EQ(SavePrintOption(), 0);
  EXPECT_EQ(ReadFile("printer.dta"), (Bytes{2, 0, 0, 0}));
}

// An open that fails for another reason than a missing file never makes a
// new, empty file in its place.
TEST_F(PrinterFile, UnreadableFileIsLeftAlone) {
  WriteFile("printer.dta", {1, 0, 0, 0});
  chmod("printer.dta", 0);
  {
    testsupport::NoPermissionOverride asAUser;
    LoadPrintOption();
    EXPECT_EQ(PrintOption, 0);
  }
  chmod("printer.dta", 0644);
  EXPECT_EQ(ReadFile("printer.dta"), (Bytes{1, 0, 0, 0}));
}

}  // namespace
