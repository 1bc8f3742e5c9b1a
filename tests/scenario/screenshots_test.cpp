// Every screen a child meets, saved as PNG under tests/artifacts/screens for a
// person to look at: the intro, each page, each dialog, a message box and the
// ending. Each shot is taken once the screen is known to show what it should.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/state.h"
#include "hb_testing.h"
#include "page/page_list.h"
#include "scenario/harness.h"
#include "scenario/languages.h"
#include "support/png_writer.h"
#include "ui/page_title.h"

namespace {

using scenario::ProgramRun;
using scenario::ResourceBitmap;
using scenario::ShowsBitmap;

struct Point { int x, y; };
// Control centres; the 360 x 360 dialogs sit at (220, 120).
constexpr Point kInfoButton{740, 34};
constexpr Point kAbout{220 + 78 + 104, 120 + 70 + 23};
constexpr Point kPrintOptions{220 + 78 + 104, 120 + 136 + 23};

void Shoot(ProgramRun& run, const std::string& name) {
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(std::filesystem::exists(run.SaveScreen("screens/" + name))) << name;
}

bool Shows(ProgramRun& run, int x, int y, int w, int h, const char* bitmap, int sx = 0, int sy = 0) {
  return ShowsBitmap(run.ui().Screen(), x, y, w, h, ResourceBitmap(bitmap), sx, sy);
}

using scenario::Language;
using scenario::kLanguages;

class Screenshots : public ::testing::TestWithParam<Language> {
 protected:
  // English where it always was, every other language in a folder of its own.
  std::string Shot(const std::string& name) const {
    const std::string code = GetParam().code;
    return code == "en" ? name : code + "/" + name;
  }
  // The language's own picture of `name`, where the build drew one; the
  // program must have chosen the language LANG names.
  std::string Local(const std::string& name) const {
    const std::string code = GetParam().code, local = name + "." + code;
    EXPECT_EQ(hb::kernel::UiLanguage(), code == "en" ? "" : code);
    return code != "en" && scenario::HasBitmap(local.c_str()) ? local : name;
  }
  bool ShowsLocal(ProgramRun& run, int x, int y, int w, int h, const std::string& name, int sx = 0,
                  int sy = 0) const {
    return Shows(run, x, y, w, h, Local(name).c_str(), sx, sy);
  }
};

TEST_P(Screenshots, EveryScreenAndDialog) {
  ProgramRun run({}, {{"LANG", GetParam().locale}});
  run.Start();
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(Shows(run, 230, 134, 332, 212, "IntroScr"));
  EXPECT_TRUE(ShowsLocal(run, 235, 354, 320, 55, "CopyRight"));
  Shoot(run, Shot("01-intro"));

  run.ui().Type(VK_RETURN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(ShowsLocal(run, 12, 12, 96, 45, "QuitBtn"));
  EXPECT_TRUE(ShowsLocal(run, 318, 12, 79, 45, "PrintBtn"));
  EXPECT_TRUE(ShowsLocal(run, 403, 12, 79, 45, "ClearBtn"));
  for (int step = 0; step < PAGE_COUNT; ++step) {
    EXPECT_TRUE(ShowsLocal(run, TITLE_LEFT, TITLE_TOP, TITLE_WIDTH, TITLE_BAND_HEIGHT, "Titles", 0,
                           10 * PageTitleRows[step]))
        << "page " << step;
    Shoot(run, Shot("02-page-" + std::to_string(step + 1)));
    run.ui().Type(VK_DOWN);
    ASSERT_TRUE(run.WaitIdle());
  }

  // a command button held down, then let go off it so that it does nothing
  run.ui().PressMouse(kInfoButton.x, kInfoButton.y);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(ShowsLocal(run, 692, 12, 96, 45, "InfoBtnDn"));
  Shoot(run, Shot("02-page-button-held"));
  run.ui().MoveMouse(400, 300);
  run.ui().ReleaseMouse(400, 300);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(ShowsLocal(run, 692, 12, 96, 45, "InfoBtn"));

  run.ui().Click(kInfoButton.x, kInfoButton.y);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(ShowsLocal(run, 298, 368, 208, 46, "DoneBtnUp"));
  EXPECT_TRUE(ShowsLocal(run, 298, 190, 208, 46, "AboutUp"));
  Shoot(run, Shot("03-info"));
  run.ui().Click(kAbout.x, kAbout.y);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(Shows(run, 238, 140, 324, 20, "AboutTextFrame"));
  Shoot(run, Shot("04-about"));
  run.ui().Type(VK_ESCAPE);
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Click(kPrintOptions.x, kPrintOptions.y);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(ShowsLocal(run, 274, 202, 248, 24, "PrintOptions"));  // above the radio buttons
  Shoot(run, Shot("05-print-options"));
  run.ui().Type(VK_ESCAPE);
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Type(VK_ESCAPE);
  ASSERT_TRUE(run.WaitIdle());

  // the system's print dialog, in the same language
  run.ui().Type('P');
  ASSERT_TRUE(run.WaitIdle());
  Shoot(run, Shot("05-print-dialog"));
  run.ui().Type(VK_ESCAPE);
  ASSERT_TRUE(run.WaitIdle());

  run.ui().RequestQuit();
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(ShowsLocal(run, 354, 544, 96, 46, "QuitBtnUpEnd"));
  EXPECT_TRUE(ShowsLocal(run, 0, 0, 800, 240, "EndingScrn"));
  Shoot(run, Shot("07-ending"));
  run.ui().Type(VK_RETURN);
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST_P(Screenshots, MessageBox) {
  ProgramRun run({"duck.col"}, {{"LANG", GetParam().locale}});
  run.StartToPageScreen();
  run.ui().Type(VK_DOWN);
  EXPECT_EQ(run.WaitMessageBox(), GetParam().missingPageBox);
  EXPECT_TRUE(std::filesystem::exists(run.SaveScreen("screens/" + Shot("06-message-box"))));
  run.ui().Type(VK_RETURN);  // the box waited for is answered here
  ASSERT_TRUE(run.WaitIdle());
  run.ui().RequestQuit();
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(InEachLanguage, Screenshots, ::testing::ValuesIn(kLanguages), scenario::LanguageName());

}  // namespace

namespace {

// The Undo button out of use, usable after a fill, and flashing under its
// shortcut key (the frame of the flash, as it reached the screen).
TEST(UndoScreenshots, UndoButton) {
  constexpr int kX = 429, kY = 543;
  ProgramRun run;
  run.StartToPageScreen();
  EXPECT_TRUE(Shows(run, kX, kY, 45, 45, "UndoBtnOff"));
  Shoot(run, "08-undo-out-of-use");
  run.ui().Click(75, 75);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(Shows(run, kX, kY, 45, 45, "UndoBtn"));
  Shoot(run, "08-undo-usable");

  run.ui().WatchRegion(0, 0, 800, 600);
  run.ui().Type('Z', hb::backend::kModCtrl);
  ASSERT_TRUE(run.WaitIdle());
  const ResourceBitmap down("UndoBtnDn");
  bool saved = false;
  for (const hb::backend::Surface& frame : run.ui().WatchedFrames()) {
    if (saved || !ShowsBitmap(frame, kX, kY, 45, 45, down)) continue;
    const auto png = std::filesystem::path(HB_BINARY_DIR) / "tests" / "artifacts" / "screens" /
                     "08-undo-flashing.png";
    hb::testing::WritePng(png.string(), frame.pixels.data(), frame.width, frame.height);
    saved = std::filesystem::exists(png);
  }
  EXPECT_TRUE(saved) << "no frame showed the button pressed";
  EXPECT_TRUE(Shows(run, kX, kY, 45, 45, "UndoBtnOff")) << "the one step is taken back";
}

}  // namespace
