// The page screen: the circle of pages, saving, the buttons and their faces,
// the keyboard shortcuts and the cursor.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>

#include "base/diagnostics.h"
#include "base/state.h"
#include "page/buffers.h"
#include "page/page_image.h"
#include "page/page_list.h"
#include "scenario/harness.h"
#include "support/file_limit.h"
#include "support/thread_caps.h"
#include "ui/page_title.h"

namespace {

using scenario::Pixel;
using scenario::ProgramRun;
using scenario::ResourceBitmap;
using scenario::ShowsBitmap;

struct Rect { int x, y, w, h; };
constexpr Rect kQuit{12, 12, 96, 45}, kPrint{318, 12, 79, 45}, kClear{403, 12, 79, 45},
    kInfo{692, 12, 96, 45}, kUp{267, 543, 53, 45}, kDown{480, 543, 53, 45}, kOk{344, 420, 96, 46};

bool Shows(const hb::backend::Surface& s, Rect r, const char* face, int sy = 0) {
  return ShowsBitmap(s, r.x, r.y, r.w, r.h, ResourceBitmap(face), 0, sy);
}

bool TitleShown(ProgramRun& run, int page) {
  return ShowsBitmap(run.ui().Screen(), TITLE_LEFT, TITLE_TOP, TITLE_WIDTH, TITLE_BAND_HEIGHT,
                     ResourceBitmap("Titles"), 0,
                     10 * PageTitleRows[page]);
}

// Whether the face was on screen at some moment while `act` ran and the
// program settled: every screen presented meanwhile is looked at.
template <typename Act>
bool ShownMeanwhile(ProgramRun& run, Rect r, const char* face, Act act) {
  run.ui().WatchRegion(r.x, r.y, r.w, r.h);
  act();
  run.WaitIdle();
  const ResourceBitmap bitmap(face);
  for (const hb::backend::Surface& frame : run.ui().WatchedFrames())
    if (ShowsBitmap(frame, 0, 0, r.w, r.h, bitmap)) return true;
  return false;
}

bool SavedAsEightBitPage(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return b.size() == 304678 && b[0] == 'C' && b[1] == 'O' && b[28] == 8;
}

TEST(PageScreen, DownVisitsEveryPageInOrderAndSavesEachOneLeft) {
  ProgramRun run;
  run.StartToPageScreen();
  for (int step = 1; step <= PAGE_COUNT; ++step) {
    const int left = step - 1, shown = step % PAGE_COUNT;
    run.ui().Type(VK_DOWN);
    ASSERT_TRUE(run.WaitIdle());
    EXPECT_TRUE(TitleShown(run, shown)) << "step " << step;
    EXPECT_TRUE(SavedAsEightBitPage(run.dir() / PageFiles[left])) << PageFiles[left];
  }
  EXPECT_TRUE(run.MessageBoxes().empty());
}

TEST(PageScreen, UpOnTheFirstPageGoesToTheLast) {
  ProgramRun run;
  run.StartToPageScreen();
  run.ui().Type(VK_PRIOR);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(TitleShown(run, 5));
  run.SaveScreen("page-screen-last-page");
  EXPECT_TRUE(SavedAsEightBitPage(run.dir() / "bones.col"));
}

TEST(PageScreen, MissingPageIsNamedAndSkipped) {
  ProgramRun run({"duck.col"});
  run.StartToPageScreen();
  run.ui().Type(VK_NEXT);
  EXPECT_EQ(run.AnswerMessageBox(), "Hueberry|The file duck.col is missing.|OK|warning");
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(TitleShown(run, 2));
}

// When no page loads any more, not even the one just left, the walk stops
// after one turn of the circle instead of asking for ever.
TEST(PageScreen, StepsAtMostOneTurnWhenNoPageLoads) {
  ProgramRun run;
  run.StartToPageScreen();
  auto unreadable = [&](const char* name) {
    std::filesystem::remove(run.dir() / name);
    std::filesystem::create_directory(run.dir() / name);  // can be neither read nor replaced
  };
  for (const char* name : PageFiles)
    if (name != std::string("bones.col")) unreadable(name);
  run.ui().Type(VK_DOWN);
  EXPECT_EQ(run.WaitMessageBox(), "Hueberry|The file duck.col is missing.|OK|warning");
  // The page just left is in its file by now (one that cannot be written
  // would come back from memory); then its file goes too.
  unreadable("bones.col");
  run.ui().Type(VK_RETURN);
  for (const char* name : {"parrots.col", "pig.col", "spider.col", "buy_me.col", "bones.col"})
    EXPECT_EQ(run.AnswerMessageBox(), std::string("Hueberry|The file ") + name + " is missing.|OK|warning");
  EXPECT_EQ(run.AnswerMessageBox(),
            "Hueberry|All of the Hueberry pages are missing or damaged. The program is unusable.|OK|none");
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST(PageScreen, PageChangeRedrawsOnlyThePageAndTheTitle) {
  ProgramRun run;
  run.StartToPageScreen();
  const hb::backend::Surface before = run.ui().Screen();
  run.ui().Click(kDown.x + 20, kDown.y + 20);
  ASSERT_TRUE(run.WaitIdle());
  const hb::backend::Surface after = run.ui().Screen();
  int changedInside = 0, changedOutside = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const bool page = x >= 70 && x < 730 && y >= 70 && y < 530;
      const bool title = x >= 330 && x < 470 && y >= 561 && y < 571;
      const bool changed = before.At(x, y) != after.At(x, y);
      (page || title ? changedInside : changedOutside) += changed;
    }
  }
  EXPECT_GT(changedInside, 0);
  EXPECT_EQ(changedOutside, 0);
  EXPECT_TRUE(TitleShown(run, 1));
}

// A pixel of the page that the delivered line art never has: a change the
// program can only keep by saving the page.
constexpr size_t kColoredPixel = 230 * 660 + 330;
constexpr BYTE kColor = 42;

void ColorAPixel(ProgramRun& run) {
  run.OnProgramThread([] { lpDib[kColoredPixel] = kColor; });
}

bool SavedWithTheColoredPixel(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return SavedAsEightBitPage(file) && BYTE(b[1078 + kColoredPixel]) == kColor;
}

TEST(PageScreen, QuitSavesThePageAndEnds) {
  ProgramRun run;
  run.StartToPageScreen();
  ColorAPixel(run);
  run.ui().Type('Q');
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(SavedWithTheColoredPixel(run.dir() / "bones.col"));
}

// However the program is ended, the page being colored is in its file.
enum class Ending { AltF4, DesktopClose, Sigterm };

class EveryEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(EveryEnding, SavesTheColoredPage) {
  ProgramRun run;
  if (GetParam() == Ending::Sigterm) run.TakeSignals();
  run.StartToPageScreen();
  ColorAPixel(run);
  switch (GetParam()) {
    case Ending::AltF4: run.ui().Type(VK_F4, hb::backend::kModAlt); break;
    case Ending::DesktopClose: run.ui().RequestQuit(); break;
    case Ending::Sigterm: kill(getpid(), SIGTERM); break;
  }
  // The system's request to end does not wait on the ending screen.
  if (GetParam() != Ending::Sigterm) run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(SavedWithTheColoredPixel(run.dir() / "bones.col"));
}

std::string EndingName(const ::testing::TestParamInfo<Ending>& ending) {
  static const char* const kNames[] = {"AltF4", "DesktopClose", "Sigterm"};
  return kNames[int(ending.param)];
}

INSTANTIATE_TEST_SUITE_P(PageScreen, EveryEnding,
                         ::testing::Values(Ending::AltF4, Ending::DesktopClose, Ending::Sigterm), EndingName);

// What keeps the program from writing its pages, for as long as it lasts.
enum class Unwritable { ReadOnlyFolder, FullDisk, ReadOnlyFile };

class SavingFails {
 public:
  SavingFails(ProgramRun& run, Unwritable how) : run_(run), how_(how) {
    if (how_ == Unwritable::FullDisk) {
      limit_.emplace(100000);  // a page takes 304,678 bytes
      return;
    }
    // Made read-only by a parent: the mode stops root too, for a file.
    if (how_ == Unwritable::ReadOnlyFile) {
      chmod((run_.dir() / "bones.col").c_str(), 0444);
      return;
    }
    chmod(run_.dir().c_str(), 0555);
    // Tests run as root, whom file modes do not stop: the program's thread
    // gives up the override, for the rest of its run.
    run_.OnProgramThread(testsupport::DropPermissionOverride);
  }
  ~SavingFails() { Mend(); }
  void Mend() {
    limit_.reset();
    if (how_ == Unwritable::ReadOnlyFolder) chmod(run_.dir().c_str(), 0755);
    if (how_ == Unwritable::ReadOnlyFile) chmod((run_.dir() / "bones.col").c_str(), 0644);
  }

 private:
  ProgramRun& run_;
  Unwritable how_;
  std::optional<testsupport::FileSizeLimit> limit_;
};

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The colored pixel is in the page image and on the screen.
bool ShowsTheColoredPixel(ProgramRun& run) {
  BYTE index = 0;
  uint32_t color = 0;
  run.OnProgramThread([&] {
    index = lpDib[kColoredPixel];
    const RGBQUAD& q = bmiPage.bmiColors[kColor];
    color = uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
  });
  const int x = PAGE_LEFT + int(kColoredPixel % 660), y = PAGE_TOP + 459 - int(kColoredPixel / 660);
  return index == kColor && Pixel(run.ui().Screen(), x, y) == color;
}

class UnwritablePage : public ::testing::TestWithParam<Unwritable> {};

// A page that cannot be written keeps its colors for the run: the child finds
// them on coming back, and the page is written at the next save that can.
TEST_P(UnwritablePage, KeepsItsColorsAndIsSavedOnceItCanBe) {
  ProgramRun run({}, {{"HUEBERRY_LOG", "1"}});  // the log is there from the start
  run.StartToPageScreen();
  const std::string delivered = ReadText(run.dir() / "bones.col");
  ColorAPixel(run);
  SavingFails fails(run, GetParam());

  run.ui().Type(VK_DOWN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(TitleShown(run, 1));
  EXPECT_TRUE(ReadText(run.dir() / "bones.col") == delivered);
  EXPECT_FALSE(std::filesystem::exists(run.dir() / "bones.col.new"));
  run.ui().Type(VK_UP);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(TitleShown(run, 0));
  EXPECT_TRUE(ShowsTheColoredPixel(run)) << "the colors were lost with the failed save";

  run.ui().Type(VK_DOWN);  // it fails again, and is kept again
  ASSERT_TRUE(run.WaitIdle());
  fails.Mend();
  run.ui().Type(VK_DOWN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(TitleShown(run, 2));
  EXPECT_TRUE(SavedWithTheColoredPixel(run.dir() / "bones.col")) << "the kept page was not saved once it could be";
  EXPECT_TRUE(SavedAsEightBitPage(run.dir() / "duck.col"));
  EXPECT_NE(ReadText(run.dir() / "log.txt").find("SavePage bones.col failed"), std::string::npos);
  EXPECT_TRUE(run.MessageBoxes().empty());
  run.ui().Type('Q');
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
}

// The way out tries once more every page that could not be written.
TEST_P(UnwritablePage, IsSavedOnTheWayOutOnceItCanBe) {
  ProgramRun run;
  run.StartToPageScreen();
  ColorAPixel(run);
  SavingFails fails(run, GetParam());
  run.ui().Type(VK_DOWN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_FALSE(SavedWithTheColoredPixel(run.dir() / "bones.col"));
  fails.Mend();
  run.ui().Type('Q');
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(SavedWithTheColoredPixel(run.dir() / "bones.col"));
  EXPECT_TRUE(SavedAsEightBitPage(run.dir() / "duck.col"));
}

std::string UnwritableName(const ::testing::TestParamInfo<Unwritable>& how) {
  static const char* const kNames[] = {"ReadOnlyFolder", "FullDisk", "ReadOnlyFile"};
  return kNames[int(how.param)];
}

INSTANTIATE_TEST_SUITE_P(PageScreen, UnwritablePage,
                         ::testing::Values(Unwritable::ReadOnlyFolder, Unwritable::FullDisk,
                                           Unwritable::ReadOnlyFile),
                         UnwritableName);

TEST(PageScreen, ClosedOnTheIntroWritesNoPage) {
  ProgramRun run;
  auto contents = [&] {
    std::ifstream in(run.dir() / "bones.col", std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  const std::string before = contents();
  run.Start();
  ASSERT_TRUE(run.WaitIdle());
  run.ui().RequestQuit();
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(contents() == before);
}

// Cancel in the assertion box ends the program, but only once the code at
// work under it is done: here a page step whose message box is still up,
// which goes on with the page buffers when its box is answered.
TEST(PageScreen, AssertionCancelEndsOnlyOnceTheCodeAtWorkIsDone) {
  ProgramRun run({"duck.col"});
  run.StartToPageScreen();
  run.ui().Type(VK_DOWN);
  EXPECT_EQ(run.WaitMessageBox(), "Hueberry|The file duck.col is missing.|OK|warning");
  run.OnProgramThread([] { AssertBox("lpDib", "Test", 1); });
  EXPECT_EQ(run.AnswerMessageBox(VK_ESCAPE),
            "ASSERTION FAILURE|at line 1 in file Test: \"lpDib\": OK to continue.|OK,Cancel|error");
  ASSERT_TRUE(run.WaitIdle());
  ASSERT_TRUE(run.Running());
  EXPECT_EQ(run.ui().TraceCount("messagebox-answer"), 1u) << "the page step's box is still up";

  run.ui().WatchRegion(TITLE_LEFT, TITLE_TOP, TITLE_WIDTH, TITLE_BAND_HEIGHT);
  run.ui().Type(VK_RETURN);
  EXPECT_EQ(run.ExitCode(), 0);
  const ResourceBitmap titles("Titles");
  bool parrotsShown = false;
  for (const hb::backend::Surface& frame : run.ui().WatchedFrames())
    parrotsShown = parrotsShown || ShowsBitmap(frame, 0, 0, TITLE_WIDTH, TITLE_BAND_HEIGHT, titles,
                                               0, 10 * PageTitleRows[2]);
  EXPECT_TRUE(parrotsShown) << "the step went on to the next page before the end";
  EXPECT_TRUE(SavedAsEightBitPage(run.dir() / "parrots.col")) << "the page is saved on the way out";
}

TEST(PageScreen, ButtonsShowTheirFacesAndTheSelection) {
  ProgramRun run;
  run.StartToPageScreen();
  hb::backend::Surface s = run.ui().Screen();
  EXPECT_TRUE(Shows(s, kQuit, "QuitBtn"));
  EXPECT_TRUE(Shows(s, kPrint, "PrintBtn"));
  EXPECT_TRUE(Shows(s, kClear, "ClearBtn"));
  EXPECT_TRUE(Shows(s, kInfo, "InfoBtn"));
  EXPECT_TRUE(Shows(s, kUp, "UpBtn"));
  EXPECT_TRUE(Shows(s, kDown, "DownBtn"));
  // Group 1 and its first color are selected at start.
  const int groupX[8] = {114, 165, 216, 267, 488, 539, 590, 641};
  for (int g = 0; g < 8; ++g)
    EXPECT_TRUE(Shows(s, {groupX[g], 12, 45, 45}, ("#" + std::to_string(91 + g)).c_str(), g == 1 ? 45 : 0))
        << "group " << g;
  EXPECT_TRUE(Shows(s, {12, 84, 45, 45}, "#129", 45)) << "slot 0, selected";
  EXPECT_TRUE(Shows(s, {743, 84, 45, 45}, "#156")) << "slot 27";
  // The intro's OK button is gone: the page shows where it was.
  const std::vector<uint32_t> page = scenario::PageColors(run.dir() / "bones.col");
  EXPECT_EQ(Pixel(s, kOk.x + 5, kOk.y + 5), page[size_t(kOk.y + 5 - 70) * 660 + size_t(kOk.x + 5 - 70)]);

  run.ui().Click(114 + 20, 12 + 20);  // group 0
  ASSERT_TRUE(run.WaitIdle());
  run.ui().MoveMouse(400, 300);  // the main window takes the focus back
  ASSERT_TRUE(run.WaitIdle());
  s = run.ui().Screen();
  EXPECT_TRUE(Shows(s, {12, 84, 45, 45}, "#101", 45));
  EXPECT_TRUE(Shows(s, {114, 12, 45, 45}, "#91", 45));
  EXPECT_TRUE(Shows(s, {165, 12, 45, 45}, "#92", 0)) << "the group left shows its normal look";

  run.ui().Click(641 + 20, 12 + 20);  // group 7
  ASSERT_TRUE(run.WaitIdle());
  run.ui().MoveMouse(400, 300);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(Shows(run.ui().Screen(), {12, 84, 45, 45}, "#297", 45));
  run.SaveScreen("page-screen-group-7");
}

// The color slots, down the left bar, along the bottom on both sides of Up
// and Down, and up the right bar.
constexpr POINT kSlots[28] = {
    {12, 84},   {12, 135},  {12, 186},  {12, 237},  {12, 288},  {12, 339},  {12, 390},
    {12, 441},  {12, 492},  {12, 543},  {62, 543},  {114, 543}, {165, 543}, {216, 543},
    {539, 543}, {590, 543}, {641, 543}, {692, 543}, {743, 543}, {743, 492}, {743, 441},
    {743, 390}, {743, 339}, {743, 288}, {743, 237}, {743, 186}, {743, 135}, {743, 84}};

TEST(PageScreen, EverySlotShowsItsColorAndAClickMovesTheSelectionToIt) {
  ProgramRun run;
  run.StartToPageScreen();
  std::vector<ResourceBitmap> faces;  // group 1 is selected at start
  for (int c = 0; c < 28; ++c) faces.emplace_back(("#" + std::to_string(129 + c)).c_str());
  auto expectSelected = [&](int selected) {
    const hb::backend::Surface s = run.ui().Screen();
    for (int c = 0; c < 28; ++c)
      EXPECT_TRUE(ShowsBitmap(s, kSlots[c].x, kSlots[c].y, 45, 45, faces[size_t(c)], 0, c == selected ? 45 : 0))
          << "slot " << c << ", slot " << selected << " selected";
  };
  expectSelected(0);
  // Every slot once, the first one last, so that the selection always moves.
  for (int step = 1; step <= 28; ++step) {
    const int c = step % 28;
    run.ui().Click(kSlots[c].x + 22, kSlots[c].y + 22);
    ASSERT_TRUE(run.WaitIdle());
    expectSelected(c);
  }
}

// A clicked button gives the keys back when it lets the pointer go, even when
// the pointer stays where it was: a shortcut typed right after a click works.
TEST(PageScreen, AShortcutRightAfterAClickOnAButtonWorks) {
  ProgramRun run;
  run.StartToPageScreen();
  run.ui().Click(kSlots[5].x + 22, kSlots[5].y + 22);
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Type('Q');
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST(PageScreen, CommandButtonIsDownOnlyWhileThePointerIsOnIt) {
  ProgramRun run;
  run.StartToPageScreen();
  run.ui().MoveMouse(kQuit.x + 30, kQuit.y + 20);
  run.ui().PressMouse(kQuit.x + 30, kQuit.y + 20);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(Shows(run.ui().Screen(), kQuit, "QuitBtnDn"));
  run.ui().MoveMouse(400, 300);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(Shows(run.ui().Screen(), kQuit, "QuitBtn"));
  run.ui().ReleaseMouse(400, 300);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(run.Running()) << "a release off the button is no click";
}

struct ShortcutCase {
  uint32_t vk;
  uint16_t mods;
  Rect button;
  const char* downFace;
};

TEST(PageScreen, ShortcutsFlashTheirButtons) {
  const ShortcutCase cases[] = {
      {'C', 0, kClear, "ClearBtnDn"},      {'C', hb::backend::kModShift, kClear, "ClearBtnDn"},
      {'I', 0, kInfo, "InfoBtnDn"},        {'I', hb::backend::kModShift, kInfo, "InfoBtnDn"},
      {'P', 0, kPrint, "PrintBtnDn"},      {'P', hb::backend::kModShift, kPrint, "PrintBtnDn"},
      {VK_DOWN, 0, kDown, "DownBtnDn"},    {VK_NEXT, 0, kDown, "DownBtnDn"},
      {VK_UP, 0, kUp, "UpBtnDn"},          {VK_PRIOR, 0, kUp, "UpBtnDn"},
  };
  ProgramRun run;
  run.StartToPageScreen();
  for (const ShortcutCase& c : cases) {
    EXPECT_TRUE(ShownMeanwhile(run, c.button, c.downFace, [&] { run.ui().Type(c.vk, c.mods); }))
        << c.downFace << " for key " << c.vk << (c.mods ? " with Shift" : "");
    // Info's and Print's shortcuts open their dialogs, which Escape closes again.
    if (c.vk == 'I' || c.vk == 'P') {
      run.ui().Type(VK_ESCAPE);
      ASSERT_TRUE(run.WaitIdle());
    }
  }
  EXPECT_TRUE(run.Running());
}

TEST(PageScreen, HeldArrowRepeatsOneStepPerRepeat) {
  ProgramRun run;
  run.StartToPageScreen();
  run.ui().KeyDown(VK_DOWN);
  run.ui().KeyDown(VK_DOWN, 0, /*repeat=*/true);
  run.ui().KeyDown(VK_DOWN, 0, /*repeat=*/true);
  run.ui().KeyUp(VK_DOWN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(TitleShown(run, 3));
}

class QuitShortcut : public ::testing::TestWithParam<uint16_t> {};

TEST_P(QuitShortcut, FlashesAndEnds) {
  ProgramRun run;
  run.StartToPageScreen();
  EXPECT_TRUE(ShownMeanwhile(run, kQuit, "QuitBtnDn", [&] { run.ui().Type('Q', GetParam()); }));
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(PageScreen, QuitShortcut, ::testing::Values(uint16_t(0), uint16_t(hb::backend::kModShift)),
                         [](const ::testing::TestParamInfo<uint16_t>& c) {
                           return std::string(c.param ? "UpperCase" : "LowerCase");
                         });

TEST(PageScreen, WhileBusyArrowsFlashButDoNothingAndLettersDoNothing) {
  ProgramRun run;
  run.StartToPageScreen();
  // The program is waiting for input; the injection below hands the change over.
  bBusy = 1;
  EXPECT_TRUE(ShownMeanwhile(run, kDown, "DownBtnDn", [&] { run.ui().Type(VK_DOWN); }));
  EXPECT_TRUE(TitleShown(run, 0));
  // The Q key (virtual-key 'Q'; without Shift it types "q").
  EXPECT_FALSE(ShownMeanwhile(run, kQuit, "QuitBtnDn", [&] { run.ui().Type('Q'); }));
  EXPECT_TRUE(run.Running());
  bBusy = 0;
  run.ui().Type(VK_DOWN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(TitleShown(run, 1));
}

// What the child does while the page screen is being drawn is not kept for
// afterwards: the key and the pointer move that arrive meanwhile are dropped.
TEST(PageScreen, InputArrivingWhileThePageScreenIsDrawnIsDropped) {
  ProgramRun run;
  run.StartToPageScreen();
  run.ui().MoveMouse(400, 300);
  ASSERT_TRUE(run.WaitIdle());
  ASSERT_TRUE(run.ui().CursorIsPicture());
  run.BeforeNextMessage(WM_PAINT, [&run] {
    run.ui().Type(VK_DOWN);
    run.ui().MoveMouse(63, 300);  // the frame, between the slots and the page
  });
  run.OnProgramThread([] { InvalidateRect(hWndMain, nullptr, FALSE); });
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(TitleShown(run, 0)) << "the page did not change";
  EXPECT_TRUE(run.ui().CursorIsPicture()) << "the cursor was not chosen for the frame";
  // The next input is the child's again.
  run.ui().Type(VK_DOWN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(TitleShown(run, 1));
}

TEST(PageScreen, SpaceOnTheIntroFlashesOkAndShowsThePages) {
  ProgramRun run;
  run.Start();
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(ShownMeanwhile(run, kOk, "OKButtonDown", [&] { run.ui().Type(VK_SPACE); }));
  EXPECT_TRUE(TitleShown(run, 0));
}

TEST(PageScreen, EditCursorOverThePageArrowElsewhere) {
  ProgramRun run;
  run.Start();
  ASSERT_TRUE(run.WaitIdle());
  run.ui().MoveMouse(300, 300);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(run.ui().CursorSystem(), hb::backend::CursorImage::System::Arrow) << "intro";
  run.ui().Type(VK_RETURN);
  ASSERT_TRUE(run.WaitIdle());

  struct { int x, y; bool edit; } points[] = {
      {70, 70, true}, {729, 529, true}, {400, 300, true}, {730, 300, false},
      {69, 300, false}, {300, 530, false}, {300, 69, false}};
  for (const auto& p : points) {
    run.ui().MoveMouse(p.x, p.y);
    ASSERT_TRUE(run.WaitIdle());
    EXPECT_EQ(run.ui().CursorIsPicture(), p.edit) << p.x << "," << p.y;
    if (!p.edit) {
      EXPECT_EQ(run.ui().CursorSystem(), hb::backend::CursorImage::System::Arrow);
    }
  }
}

}  // namespace
