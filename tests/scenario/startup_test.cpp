// The road from start through the intro to the page screen, and out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <map>
#include <regex>

#include "hb_testing.h"
#include "scenario/harness.h"
#include "ui/page_title.h"

namespace {

using scenario::Pixel;
using scenario::ProgramRun;
using scenario::ResourceBitmap;
using scenario::ShowsBitmap;

// Rectangles that buttons cover on the page screen: the frame shows elsewhere.
bool UnderAButton(int x, int y) {
  struct Box { int x, y, w, h; };
  // Screen rectangles as left, top, width and height. The two 500-pixel-tall entries and the wide
  // ones along the bottom take in whole rows of buttons with the gaps between them, so frame
  // pixels showing in those gaps are not compared either.
  static const Box boxes[] = {
      {12, 12, 96, 45}, {318, 12, 79, 45}, {403, 12, 79, 45}, {692, 12, 96, 45},
      {267, 543, 53, 45}, {480, 543, 53, 45}, {114, 12, 45, 45}, {165, 12, 45, 45},
      {216, 12, 45, 45}, {267, 12, 45, 45}, {488, 12, 45, 45}, {539, 12, 45, 45},
      {590, 12, 45, 45}, {641, 12, 45, 45}, {12, 84, 45, 500}, {743, 84, 45, 500},
      {12, 543, 251, 45}, {539, 543, 250, 45}, {429, 543, 45, 45}};
  // Right and bottom edges are outside the box: one at x 12 with width 96 covers 12 to 107, and
  // 108 counts as frame.
  for (const Box& b : boxes)
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return true;
  return false;
}

// Compares the 660 x 460 page area, whose top left is at (70, 70) on the screen, with the colors
// read from the file. They are indexed row by row, so page pixel (1, 1) is entry 661 and shows at
// (71, 71). The vector must hold at least 303600 entries, since the index is not checked.
void ExpectPageShown(const hb::backend::Surface& screen, const std::filesystem::path& file) {
  const std::vector<uint32_t> page = scenario::PageColors(file);
  // Differences are counted and reported once, so a wrong page gives one failure instead of one
  // for each pixel.
  int wrong = 0;
  for (int y = 0; y < 460; ++y)
    for (int x = 0; x < 660; ++x) wrong += Pixel(screen, 70 + x, 70 + y) != page[size_t(y) * 660 + size_t(x)];
  EXPECT_EQ(wrong, 0) << "page pixels differ from " << file;
}

// The title bands are stacked in one bitmap and start at multiples of 10 pixels: titleRow 21 is
// compared with the picture from its row 210 down.
void ExpectTitle(const hb::backend::Surface& screen, int titleRow) {
  EXPECT_TRUE(ShowsBitmap(screen, TITLE_LEFT, TITLE_TOP, TITLE_WIDTH, TITLE_BAND_HEIGHT,
                          ResourceBitmap("Titles"), 0, 10 * titleRow))
      << "title band " << titleRow;
}

// Every pixel of the intro but the OK button's comes from the picture drawn
// there: the title picture and the credit strip over the panel, the panel,
// its shadow one tile right of and below it, and the pattern everywhere else.
void ExpectIntroShown(const hb::backend::Surface& intro) {
  const ResourceBitmap dots("DotPattern"), shadow("DotPatternShadow"), panel("IntroBackGrd"),
      title("IntroScr"), credit("CopyRight");
  // The rectangles below repeat these sizes as plain numbers, so a picture of another size must
  // stop the comparison before it is read at those offsets. A failed ASSERT leaves this helper but
  // not the test that called it.
  ASSERT_EQ(intro.width, 800);
  ASSERT_EQ(panel.width(), 360);
  ASSERT_EQ(title.width(), 332);
  ASSERT_EQ(title.height(), 212);
  ASSERT_EQ(credit.width(), 320);
  ASSERT_EQ(credit.height(), 55);
  auto in = [](int x, int y, int left, int top, int w, int h) {
    return x >= left && x < left + w && y >= top && y < top + h;
  };
  // One counter for each picture, so that a failure tells which of them was drawn wrongly.
  int wrong[5] = {};
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      // This has to come before the panel's case, because the button lies inside the panel's
      // rectangle and would be compared with the bare panel.
      if (in(x, y, 344, 420, 96, 46)) continue;  // the OK button
      int part;
      uint32_t expected;
      // Topmost picture first: the title and the credit strip both lie within the panel's
      // rectangle, so testing the panel earlier would claim their pixels.
      if (in(x, y, 230, 134, 332, 212)) {
        part = 0, expected = title.At(x - 230, y - 134);
      } else if (in(x, y, 235, 354, 320, 55)) {
        part = 1, expected = credit.At(x - 235, y - 354);
      } else if (in(x, y, 216, 120, 360, 360)) {
        part = 2, expected = panel.At(x - 216, y - 120);
      } else if (in(x, y, 576, 128, 8, 360) || in(x, y, 224, 480, 352, 8)) {
        // The right strip runs down to y 487 and so includes the corner, while the bottom strip
        // stops at x 575. The tile is counted from the screen's origin; both strips start at
        // multiples of 8, so (576, 128) and (224, 480) each read tile pixel (0, 0).
        part = 3, expected = shadow.At(x % 8, y % 8);
      } else {
        part = 4, expected = dots.At(x % 8, y % 8);
      }
      wrong[part] += Pixel(intro, x, y) != expected;
    }
  }
  // The order must follow the part numbers given in the loop above.
  const char* names[5] = {"title picture", "credit strip", "panel", "shadow", "pattern"};
  for (int part = 0; part < 5; ++part) EXPECT_EQ(wrong[part], 0) << "pixels of the " << names[part];
}

TEST(Startup, IntroThenEnterShowsThePageScreen) {
  ProgramRun run;
  run.Start();
  ASSERT_TRUE(run.WaitIdle());
  hb::backend::Surface intro = run.ui().Screen();
  // Saved before the comparison, so the picture is there to look at when the pixels turn out
  // wrong.
  run.SaveScreen("startup-intro");
  ASSERT_EQ(intro.width, 800);
  ExpectIntroShown(intro);
  EXPECT_FALSE(run.ui().CursorIsPicture()) << "the arrow shows on the intro";

  run.ui().Type(VK_RETURN);
  ASSERT_TRUE(run.WaitIdle());
  hb::backend::Surface page = run.ui().Screen();
  run.SaveScreen("startup-page-screen");

  const ResourceBitmap topBottom("TopBottomBorder"), leftRight("LeftRightBorder");
  int wrong = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      // The title band lies over the frame, so it is left out here and checked by ExpectTitle
      // below.
      if (UnderAButton(x, y) || (x >= TITLE_LEFT && x < TITLE_LEFT + TITLE_WIDTH && y >= TITLE_TOP &&
                                  y < TITLE_TOP + TITLE_BAND_HEIGHT)) continue;
      uint32_t expected;
      // The two horizontal bands are tested before the sides, so the corners are expected from
      // topBottom.
      if (y < 70) expected = topBottom.At(x, y);
      else if (y >= 530) expected = topBottom.At(x, y - 530 + 70);
      else if (x < 70) expected = leftRight.At(x, y - 70);
      else if (x >= 730) expected = leftRight.At(x - 730 + 70, y - 70);
      else continue;
      wrong += Pixel(page, x, y) != expected;
    }
  }
  EXPECT_EQ(wrong, 0) << "frame pixels that do not come from the frame bitmaps";
  ExpectPageShown(page, run.dir() / "bones.col");
  ExpectTitle(page, 10);
  EXPECT_TRUE(run.MessageBoxes().empty());
}

// Two refusals in a row show that the search goes on past each missing page. The expected strings
// join the box's caption, text, buttons and icon with bars.
TEST(Startup, MissingFirstPagesAreNamedAndTheNextOneShows) {
  ProgramRun run({"bones.col", "duck.col"});
  run.Start();
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Type(VK_RETURN);
  EXPECT_EQ(run.AnswerMessageBox(), "Hueberry|The file bones.col is missing.|OK|warning");
  EXPECT_EQ(run.AnswerMessageBox(), "Hueberry|The file duck.col is missing.|OK|warning");
  ASSERT_TRUE(run.WaitIdle());
  const hb::backend::Surface screen = run.ui().Screen();
  ExpectPageShown(screen, run.dir() / "parrots.col");
  ExpectTitle(screen, 34);
  // Exactly two boxes: the page that was found brought up none.
  EXPECT_EQ(run.MessageBoxes().size(), 2u);
}

using Folder = std::map<std::string, std::string>;

// Maps each file name to its bytes, so comparing two of these maps notices a file added, removed
// or changed. An empty file still has its entry, and binary mode keeps line ends as they are on
// disk.
Folder FolderContents(const std::filesystem::path& dir) {
  Folder files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return files;
}

// While the first page's message box is up nothing of the page screen exists
// yet: whatever the child does meanwhile neither writes a page file nor loads
// a page, and the search goes on from where it was. Every case runs a program
// of its own.
struct InputBehindTheBox {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // A plain function pointer: the lambdas in the table may not capture anything.
  void (*act)(hb::backend::HeadlessBackend&);
};
// The points are where the page screen would have its buttons and page. ClickOnQuit, for one, hits
// (52, 32), inside the box at (12, 12) that is 96 wide and 45 high.
const InputBehindTheBox kInputsBehindTheBox[] = {
    {"ClickOnQuit", [](hb::backend::HeadlessBackend& ui) { ui.Click(12 + 40, 12 + 20); }},
    {"ClickOnDown", [](hb::backend::HeadlessBackend& ui) { ui.Click(480 + 25, 543 + 20); }},
    {"ClickOnUp", [](hb::backend::HeadlessBackend& ui) { ui.Click(267 + 25, 543 + 20); }},
    {"ClickOnThePage", [](hb::backend::HeadlessBackend& ui) { ui.Click(120, 120); }},
    // A key reaches the window behind the box only once a click has made it the focus.
    {"ClickThenPageDown", [](hb::backend::HeadlessBackend& ui) { ui.Click(120, 120); ui.Type(VK_NEXT); }},
    {"ClickThenQ", [](hb::backend::HeadlessBackend& ui) { ui.Click(120, 120); ui.Type('Q'); }},
};

// GoogleTest finds this by its parameter type and prints the name in place of the struct's raw
// bytes.
void PrintTo(const InputBehindTheBox& input, std::ostream* os) { *os << input.name; }

// The bool says whether the first page is damaged (true) or missing (false); the tuple's order
// must match that of Combine below.
class FirstPageRefused : public ::testing::TestWithParam<std::tuple<bool, InputBehindTheBox>> {};

TEST_P(FirstPageRefused, InputBehindItsBoxChangesNoPageFile) {
  const auto& [damaged, input] = GetParam();
  ProgramRun run({"bones.col"});
  if (damaged) {
    std::ofstream file(run.dir() / "bones.col", std::ios::binary);
    // A file of 100 bytes that exists but is no page. The count is given to the string because a
    // literal would end at its first zero.
    file << "CO" << std::string(98, '\0');
  }
  // Leaving the intro makes the print setting's file when it is missing.
  std::ofstream(run.dir() / "printer.dta", std::ios::binary) << std::string(4, '\0');
  // Taken after the files above are written and before the program starts, so any later difference
  // comes from the run.
  const Folder before = FolderContents(run.dir());
  run.Start();
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Type(VK_RETURN);
  // This waits for the box and leaves it up, so the input that follows really happens behind it.
  EXPECT_EQ(run.WaitMessageBox(), damaged ? "Hueberry|This is not a Hueberry page.|OK|none"
                                          : "Hueberry|The file bones.col is missing.|OK|warning");
  input.act(run.ui());
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(FolderContents(run.dir()) == before) << "a page file changed behind the box";

  // Now the box is answered. The program must still be running afterwards, which would fail if a
  // quit click or key had been kept and acted on late.
  run.ui().Type(VK_RETURN);
  ASSERT_TRUE(run.WaitIdle());
  ASSERT_TRUE(run.Running());
  const hb::backend::Surface screen = run.ui().Screen();
  ExpectPageShown(screen, run.dir() / "duck.col");
  ExpectTitle(screen, 21);
  EXPECT_TRUE(FolderContents(run.dir()) == before);
  EXPECT_EQ(run.MessageBoxes().size(), 1u);
}

// Gives names such as DamagedClickOnQuit.
std::string FirstPageCaseName(const ::testing::TestParamInfo<FirstPageRefused::ParamType>& c) {
  return std::string(std::get<0>(c.param) ? "Damaged" : "Missing") + std::get<1>(c.param).name;
}

// Both states of the file with each of the six inputs: twelve cases.
INSTANTIATE_TEST_SUITE_P(Startup, FirstPageRefused,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kInputsBehindTheBox)),
                         FirstPageCaseName);

TEST(Startup, AllPagesMissingEndsTheProgram) {
  ProgramRun run({"bones.col", "duck.col", "parrots.col", "pig.col", "spider.col", "buy_me.col"});
  run.Start();
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Type(VK_RETURN);
  // The list is in the order in which the program looks for its pages; each is named once before
  // the closing message.
  for (const char* name : {"bones.col", "duck.col", "parrots.col", "pig.col", "spider.col", "buy_me.col"})
    EXPECT_EQ(run.AnswerMessageBox(), std::string("Hueberry|The file ") + name + " is missing.|OK|warning");
  EXPECT_EQ(run.AnswerMessageBox(),
            "Hueberry|All of the Hueberry pages are missing or damaged. The program is unusable.|OK|none");
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_FALSE(run.ui().FullScreen()) << "the display is restored";
}

TEST(Startup, CloseRequestEndsWithExitCodeZeroAndRestoresTheDisplay) {
  ProgramRun run;
  run.StartToPageScreen();
  // Checked first, so that finding it off after the exit means that the program gave the display
  // back.
  EXPECT_TRUE(run.ui().FullScreen());
  run.ui().RequestQuit();
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_FALSE(run.ui().FullScreen());
  EXPECT_TRUE(run.ui().Closed());
}

TEST(Startup, DisplayThatRefusesTheModeStillStartsQuietly) {
  ProgramRun run;
  // Must be set before the start, when the program asks for the full screen.
  run.ui().RefuseFullScreen(true);
  run.StartToPageScreen();
  EXPECT_FALSE(run.ui().FullScreen());
  ExpectPageShown(run.ui().Screen(), run.dir() / "bones.col");
  EXPECT_TRUE(run.MessageBoxes().empty());
}

TEST(Startup, NoLogUnlessSwitchedOn) {
  ProgramRun run;
  run.StartToPageScreen();
  run.ui().RequestQuit();
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
  // Looked for after the program has ended, so a log written during shutdown would be found too.
  EXPECT_FALSE(std::filesystem::exists(run.dir() / "log.txt"));
}

TEST(Startup, LogLinesAreTimeStampedWhenSwitchedOn) {
  ProgramRun run({}, {{"HUEBERRY_LOG", "1"}});
  run.StartToPageScreen();
  // Losing activation is what should put the WM_ACTIVATEAPP line into the log that is searched for
  // below.
  run.ui().SetActive(false);
  run.ui().RequestQuit();
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);

  std::ifstream log(run.dir() / "log.txt");
  std::vector<std::string> messages;
  // A number, perhaps negative, then a colon and two spaces; the group keeps the message alone, so
  // "12:  text" gives "text".
  const std::regex line(R"(^-?\d+:  (.*)$)");
  for (std::string text; std::getline(log, text);) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    messages.push_back(m[1]);
  }
  EXPECT_NE(std::find(messages.begin(), messages.end(), "MidiManager.InitializedMIDI();"), messages.end());
  // The window handle differs from run to run, so its number is matched by pattern, sign included.
  const std::regex activation(R"(^WM_ACTIVATEAPP HWnd -?\d+$)");
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                          [&](const std::string& m) { return std::regex_match(m, activation); }));
}

// Out of memory for the page: the player may retry, and Cancel ends the start
// quietly with the display given back.
TEST(Startup, NoMemoryForThePageRetriesThenEndsWithTheDisplayRestored) {
  ProgramRun run;
  // Two failures, one for the first try and one for the retry. With a single one, Retry would
  // succeed and the second box would never come.
  hb::kernel::FailNextGlobalAllocs(2);
  run.Start();
  const std::string memory = "Error|There is not enough memory to play this game.|Retry,Cancel|none";
  EXPECT_EQ(run.AnswerMessageBox(VK_RETURN), memory);  // Retry
  EXPECT_EQ(run.AnswerMessageBox(VK_ESCAPE), memory);  // Cancel
  // The box names the file and the line of the check that failed.
  const std::string assertion = run.AnswerMessageBox(VK_ESCAPE);
  // The line number is left open, so edits to buffers.cpp do not break the test; the bars and dots
  // are escaped because they stand for themselves.
  EXPECT_TRUE(std::regex_match(
      assertion, std::regex(R"(ASSERTION FAILURE\|at line \d+ in file buffers\.cpp: "lpDib": OK to continue\.\|OK,Cancel\|error)")))
      << assertion;
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_FALSE(run.ui().FullScreen());
  EXPECT_GE(run.ui().Beeps(), 1);
}

}  // namespace
