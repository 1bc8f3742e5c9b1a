// The dialogs on the real program: Info with About and Print options over it,
// the ending screen, the system's request to end, and the intro around them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <signal.h>

#include <fstream>

#include "base/diagnostics.h"
#include "base/state.h"
#include "hb_testing.h"
#include "page/buffers.h"
#include "page/page_list.h"
#include "page/palette.h"
#include "print/print_option.h"
#include "ui/buttons.h"
#include "scenario/harness.h"
#include "support/thread_caps.h"

namespace {

using scenario::Pixel;
using scenario::ProgramRun;
using scenario::ResourceBitmap;
using scenario::ShowsBitmap;
using Bytes = std::vector<unsigned char>;

struct Point { int x, y; };
// Centres of the controls on the screen, with the 360 x 360 dialogs at (220, 120).
constexpr Point kInfoButton{740, 34};
constexpr Point kAbout{220 + 78 + 104, 120 + 70 + 23};
constexpr Point kPrintOptions{220 + 78 + 104, 120 + 136 + 23};
constexpr Point kDone{220 + 78 + 104, 120 + 248 + 23};
constexpr Point kDialogOk{220 + 128 + 48, 120 + 300 + 23};
constexpr Point kRadio[3] = {{220 + 78 + 105, 120 + 106 + 12},
                             {220 + 78 + 105, 120 + 140 + 12},
                             {220 + 78 + 105, 120 + 174 + 12}};
constexpr Point kEndingOk{354 + 48, 544 + 23};

HWND Active(ProgramRun& run) {
  HWND h = nullptr;
  run.OnProgramThread([&] { h = GetActiveWindow(); });
  return h;
}

RECT WindowRect(ProgramRun& run, HWND h) {
  RECT r{};
  run.OnProgramThread([&] { GetWindowRect(h, &r); });
  return r;
}

::testing::AssertionResult RectIs(const RECT& r, int x, int y, int w, int h) {
  if (r.left == x && r.top == y && r.right - r.left == w && r.bottom - r.top == h)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << r.left << ", " << r.top << ") " << r.right - r.left << " x "
                                       << r.bottom - r.top;
}

void Click(ProgramRun& run, Point p) {
  run.ui().Click(p.x, p.y);
  ASSERT_TRUE(run.WaitIdle());
}

void Key(ProgramRun& run, uint32_t vk, uint16_t mods = 0) {
  run.ui().Type(vk, mods);
  ASSERT_TRUE(run.WaitIdle());
}

bool InfoShown(const hb::backend::Surface& s) {
  return ShowsBitmap(s, 220, 120, 360, 60, ResourceBitmap("IntroBackGrd")) &&
         ShowsBitmap(s, 298, 368, 208, 46, ResourceBitmap("DoneBtnUp"));
}

bool EndingShown(const hb::backend::Surface& s) {
  return ShowsBitmap(s, 0, 0, 800, 540, ResourceBitmap("EndingScrn")) &&
         ShowsBitmap(s, 354, 544, 96, 46, ResourceBitmap("QuitBtnUpEnd"));
}

HWND OpenInfo(ProgramRun& run) {
  Click(run, kInfoButton);
  HWND info = Active(run);
  EXPECT_NE(info, hWndMain);
  return info;
}

int32_t Busy(ProgramRun& run) {
  int32_t busy = -1;
  run.OnProgramThread([&] { busy = bBusy; });
  return busy;
}

Bytes ReadBytes(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& f, const Bytes& b) {
  std::ofstream out(f, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A pixel the delivered line art never has: kept only by saving the page.
constexpr size_t kColoredPixel = 230 * 660 + 330;
constexpr BYTE kColor = 42;

void ColorAPixel(ProgramRun& run) {
  run.OnProgramThread([] { lpDib[kColoredPixel] = kColor; });
}

bool SavedWithTheColoredPixel(const std::filesystem::path& file) {
  const Bytes b = ReadBytes(file);
  return b.size() == 304678 && b[28] == 8 && b[1078 + kColoredPixel] == kColor;
}

TEST(Intro, GeometryByPixelProbes) {
  ProgramRun run;
  run.Start();
  ASSERT_TRUE(run.WaitIdle());
  const hb::backend::Surface s = run.ui().Screen();
  const ResourceBitmap panel("IntroBackGrd"), tile("DotPattern"), shadow("DotPatternShadow");
  EXPECT_EQ(Pixel(s, 575, 479), panel.At(359, 359));
  EXPECT_EQ(Pixel(s, 576, 128), shadow.At(0, 0));
  EXPECT_EQ(Pixel(s, 576, 120), tile.At(0, 0));
  EXPECT_EQ(Pixel(s, 216, 480), tile.At(0, 0));
  EXPECT_NE(tile.At(0, 0), shadow.At(0, 0));
  run.SaveScreen("intro");
  run.ui().RequestQuit();
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(EndingShown(run.ui().Screen()));
  Key(run, VK_RETURN);
  EXPECT_EQ(run.ExitCode(), 0);
}

// Once the intro's OK has been taken the window and its children are
// disabled: a second press before the page screen shows reaches nothing, and
// is not kept for the page screen either.
TEST(Intro, SecondOkBeforeThePageScreenDoesNothing) {
  ProgramRun run;
  run.Start();
  ASSERT_TRUE(run.WaitIdle());
  constexpr Point kIntroOk{344 + 48, 420 + 23};
  bool disabled = false;
  run.OnProgramThread([&] {
    HWND ok = MainButtonWindow(IDC_INTRO_OK);
    SendMessageA(ok, BM_CLICK, 0, 0);
    disabled = !IsWindowEnabled(hWndMain);
    // Still before the paint that starts the page screen.
    run.ui().Click(kIntroOk.x, kIntroOk.y);
  });
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(disabled);
  EXPECT_EQ(nScreenState, SCREEN_PAGE);
  // The click was not taken as a click on the page that replaced the intro.
  const int px = kIntroOk.x - 70, py = kIntroOk.y - 70;
  EXPECT_NE(lpDib[size_t(459 - py) * 660 + size_t(px)], BYTE(iCurrentColor));
  EXPECT_TRUE(run.MessageBoxes().empty());
}

TEST(InfoDialog, OpensCentredAndKeepsInputFromTheMainWindow) {
  ProgramRun run;
  run.StartToPageScreen();
  HWND info = OpenInfo(run);
  EXPECT_TRUE(RectIs(WindowRect(run, info), 220, 120, 360, 360));
  HWND done = nullptr;
  run.OnProgramThread([&] { done = GetDlgItem(info, IDOK); });
  EXPECT_TRUE(RectIs(WindowRect(run, done), 220 + 78, 120 + 248, 208, 46));
  EXPECT_EQ(Busy(run), 1);
  EXPECT_TRUE(InfoShown(run.ui().Screen()));
  run.SaveScreen("info-dialog");

  // Commands, characters and clicks that reach the main window do nothing.
  const int page = iCurrentPage;
  BYTE before = 0, after = 0;
  run.OnProgramThread([&] {
    before = lpDib[0];
    SendMessageA(hWndMain, WM_COMMAND, IDC_DOWN, 0);
    SendMessageA(hWndMain, WM_CHAR, 'c', 0);
    SendMessageA(hWndMain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 80));
    after = lpDib[0];
  });
  EXPECT_EQ(iCurrentPage, page);
  EXPECT_EQ(before, after);
  EXPECT_EQ(Active(run), info);

  Key(run, VK_ESCAPE);
  EXPECT_EQ(Active(run), hWndMain);
  EXPECT_EQ(Busy(run), 0);
  EXPECT_TRUE(run.MessageBoxes().empty());
}

TEST(InfoDialog, AboutAndPrintOptionsOpenOverItAndEscapeStepsBack) {
  ProgramRun run;
  run.StartToPageScreen();
  HWND info = OpenInfo(run);
  const struct {
    Point button;
    const char* screenshot;
    const char* picture;
    int px, py, pw, ph;  // a part of the dialog's own picture, in the dialog
  } levels[] = {
      {kAbout, "about-dialog", "AboutTextFrame", 18, 20, 324, 20},
      {kPrintOptions, "print-options-dialog", "PrintOptions", 54, 82, 248, 20},
  };
  for (const auto& level : levels) {
    SCOPED_TRACE(level.screenshot);
    Click(run, level.button);
    HWND over = Active(run);
    ASSERT_NE(over, info);
    EXPECT_TRUE(RectIs(WindowRect(run, over), 220, 120, 360, 360));
    bool infoEnabled = true;
    run.OnProgramThread([&] { infoEnabled = IsWindowEnabled(info); });
    EXPECT_FALSE(infoEnabled);
    EXPECT_TRUE(ShowsBitmap(run.ui().Screen(), 220 + level.px, 120 + level.py, level.pw, level.ph,
                            ResourceBitmap(level.picture)));
    run.SaveScreen(level.screenshot);
    EXPECT_EQ(Busy(run), 1);
    Key(run, VK_ESCAPE);
    EXPECT_EQ(Active(run), info);
    EXPECT_EQ(Busy(run), 1);
  }
  Key(run, VK_ESCAPE);
  EXPECT_EQ(Active(run), hWndMain);
  EXPECT_EQ(Busy(run), 0);
}

// Only the whole parameter counts: a double-click notification is no click.
TEST(InfoDialog, CommandWithANotificationCodeIsIgnored) {
  ProgramRun run;
  run.StartToPageScreen();
  HWND info = OpenInfo(run);
  for (int id : {IDOK, IDCANCEL, 110, 111}) {
    run.OnProgramThread([&] { SendMessageA(info, WM_COMMAND, MAKEWPARAM(id, BN_DOUBLECLICKED), 0); });
    EXPECT_EQ(Active(run), info) << id;
  }
  EXPECT_EQ(Busy(run), 1);
  Key(run, VK_ESCAPE);
}

// How the ending screen is reached and how it is left.
struct EndingCase {
  const char* name;
  bool fromIntro;
  bool byClick;  // its OK button, else Enter
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class EndingScreen : public ::testing::TestWithParam<EndingCase> {};

TEST_P(EndingScreen, ShowsOnCloseIgnoresEscapeAndEndsOnOk) {
  ProgramRun run;
  if (GetParam().fromIntro) {
    run.Start();
    ASSERT_TRUE(run.WaitIdle());
  } else {
    run.StartToPageScreen();
  }
  run.OnProgramThread([] { PostMessageA(hWndMain, WM_CLOSE, 0, 0); });
  ASSERT_TRUE(run.WaitIdle());
  HWND ending = Active(run);
  ASSERT_NE(ending, hWndMain);
  EXPECT_TRUE(RectIs(WindowRect(run, ending), 0, 0, 800, 600));
  EXPECT_TRUE(EndingShown(run.ui().Screen()));
  EXPECT_EQ(Busy(run), 1);
  if (!GetParam().fromIntro && !GetParam().byClick) run.SaveScreen("ending-screen");

  Key(run, VK_ESCAPE);
  EXPECT_TRUE(run.Running());
  EXPECT_EQ(Active(run), ending);
  if (GetParam().byClick)
    run.ui().Click(kEndingOk.x, kEndingOk.y);
  else
    run.ui().Type(VK_RETURN);
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(run.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(All, EndingScreen,
                         ::testing::Values(EndingCase{"IntroEnter", true, false},
                                           EndingCase{"IntroClick", true, true},
                                           EndingCase{"PageEnter", false, false},
                                           EndingCase{"PageClick", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A close from the desktop while dialogs are up: they give way as by Escape
// and the ending screen shows.
TEST(EndingScreen, DesktopCloseOverTheDialogsShowsIt) {
  ProgramRun run;
  run.StartToPageScreen();
  OpenInfo(run);
  Click(run, kPrintOptions);
  Click(run, kRadio[2]);
  run.ui().RequestQuit();
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(EndingShown(run.ui().Screen()));
  EXPECT_EQ(PrintOption, 0) << "the choice was not taken: the dialog ended as by Escape";
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST(EndingScreen, PageIsSavedBeforeItShows) {
  ProgramRun run;
  run.StartToPageScreen();
  ColorAPixel(run);
  run.ui().RequestQuit();
  ASSERT_TRUE(run.WaitIdle());
  ASSERT_TRUE(EndingShown(run.ui().Screen()));
  EXPECT_TRUE(SavedWithTheColoredPixel(run.dir() / "bones.col"));
  Key(run, VK_RETURN);
  EXPECT_EQ(run.ExitCode(), 0);
}

// Two closes in a row: one ending screen, one end. The second is a close of
// the ending screen itself, which ends it as its OK does.
TEST(EndingScreen, TwoClosesEndTheProgramOnce) {
  ProgramRun run;
  run.StartToPageScreen();
  int destroys = 0;
  run.BeforeNextMessage(WM_DESTROY, [&] { ++destroys; });
  run.ui().WatchRegion(0, 0, 800, 600);
  run.OnProgramThread([] {
    PostMessageA(hWndMain, WM_CLOSE, 0, 0);
    PostMessageA(hWndMain, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(destroys, 1);
  EXPECT_TRUE(run.MessageBoxes().empty());
}

// The system's request to end (a session ending, a shutdown) never waits for a key.
struct SignalCase {
  const char* name;
  int signal;
  bool inInfo;  // else on the ending screen
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SystemEnd : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SystemEnd, EndsAtOnceWithThePageSaved) {
  ProgramRun run;
  run.TakeSignals();
  run.StartToPageScreen();
  ColorAPixel(run);
  if (GetParam().inInfo) {
    OpenInfo(run);
    Click(run, kAbout);  // two dialogs deep
  } else {
    run.ui().RequestQuit();
    ASSERT_TRUE(run.WaitIdle());
    ASSERT_TRUE(EndingShown(run.ui().Screen()));
  }
  kill(getpid(), GetParam().signal);
  EXPECT_EQ(run.ExitCode(1000), 0);
  EXPECT_TRUE(SavedWithTheColoredPixel(run.dir() / "bones.col"));
  EXPECT_TRUE(run.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(All, SystemEnd,
                         ::testing::Values(SignalCase{"SigtermInInfo", SIGTERM, true},
                                           SignalCase{"SigtermOnEnding", SIGTERM, false},
                                           SignalCase{"SighupInInfo", SIGHUP, true},
                                           SignalCase{"SigintOnEnding", SIGINT, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The same request while a message box is up: the box gives way, none
// follows it, and the program ends at once with the page saved where one
// had loaded. Every message box the program has, under each signal.
struct BoxCase {
  const char* name;
  std::vector<const char*> missing;  // page files taken away
  bool colored;                      // on the page screen with a pixel colored
  void (*raise)(ProgramRun&);        // brings the box up, answering any before it
  const char* text;                  // what the box says
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

void LeaveTheIntro(ProgramRun& run) {
  run.Start();
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Type(VK_RETURN);
}

const BoxCase kBoxes[] = {
    {"MissingPage", {"bones.col"}, false, LeaveTheIntro, "The file bones.col is missing."},
    {"AllPagesMissing",
     {"bones.col", "duck.col", "parrots.col", "pig.col", "spider.col", "buy_me.col"},
     false,
     LeaveTheIntro,
     "The file bones.col is missing."},
    {"MissingNextPage", {"duck.col"}, true, [](ProgramRun& run) { run.ui().Type(VK_DOWN); },
     "The file duck.col is missing."},
    {"NoMemoryForTheDialog", {}, true,
     [](ProgramRun& run) {
       hb::kernel::FailNextGlobalAllocs(1);
       run.ui().Click(kInfoButton.x, kInfoButton.y);
     },
     "Insufficient memory."},
    {"MemoryAlert", {}, false,
     [](ProgramRun& run) {
       hb::kernel::FailNextGlobalAllocs(1);
       run.Start();
     },
     "There is not enough memory to play this game."},
    {"AssertionAtStart", {}, false,
     [](ProgramRun& run) {
       hb::kernel::FailNextGlobalAllocs(1);
       run.Start();
       run.AnswerMessageBox(VK_ESCAPE);  // the memory alert's Cancel
     },
     "\"lpDib\": OK to continue."},
    // Over the box of a page step, which goes on with the page buffers.
    {"AssertionOverAPageStep", {"duck.col"}, true,
     [](ProgramRun& run) {
       run.ui().Type(VK_DOWN);
       run.WaitMessageBox();
       run.OnProgramThread([] { AssertBox("lpDib", "Test", 1); });
     },
     "\"lpDib\": OK to continue."},
};

class SystemEndBehindABox : public ::testing::TestWithParam<std::tuple<BoxCase, SignalCase>> {};

TEST_P(SystemEndBehindABox, EndsAtOnceWithThePageSaved) {
  const auto& [box, signal] = GetParam();
  ProgramRun run;
  for (const char* name : box.missing) std::filesystem::remove(run.dir() / name);
  run.TakeSignals();
  if (box.colored) {
    run.StartToPageScreen();
    ColorAPixel(run);
  }
  box.raise(run);
  EXPECT_NE(run.WaitMessageBox().find(box.text), std::string::npos);
  const size_t shown = run.MessageBoxes().size();
  kill(getpid(), signal.signal);
  EXPECT_EQ(run.ExitCode(3000), 0);
  EXPECT_EQ(run.MessageBoxes().size(), shown) << "a box came after the request to end";
  if (box.colored) {
    EXPECT_TRUE(SavedWithTheColoredPixel(run.dir() / "bones.col"));
  }
}

INSTANTIATE_TEST_SUITE_P(All, SystemEndBehindABox,
                         ::testing::Combine(::testing::ValuesIn(kBoxes),
                                            ::testing::Values(SignalCase{"Sigterm", SIGTERM, false},
                                                              SignalCase{"Sighup", SIGHUP, false},
                                                              SignalCase{"Sigint", SIGINT, false})),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + std::get<1>(p.param).name;
                         });

// A signal on the page screen ends the program without the ending screen.
TEST(SystemEnd, SkipsTheEndingScreen) {
  ProgramRun run;
  run.TakeSignals();
  run.StartToPageScreen();
  run.ui().WatchRegion(0, 0, 800, 540);
  kill(getpid(), SIGTERM);
  EXPECT_EQ(run.ExitCode(1000), 0);
  const ResourceBitmap ending("EndingScrn");
  for (const hb::backend::Surface& frame : run.ui().WatchedFrames())
    EXPECT_FALSE(ShowsBitmap(frame, 0, 0, 800, 540, ending));
}

// Choosing in the Print options dialog: OK stores the choice, Escape none.
struct ChoiceCase {
  const char* name;
  Bytes file;     // printer.dta before the run; empty: none
  int checked;    // the radio button checked on opening, -1 none
  int choose;     // clicked, -1 none
  bool ok;        // else Escape
  Bytes after;
  int32_t option;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class PrintOptions : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PrintOptions, ChoiceIsStoredOnOkOnly) {
  const ChoiceCase& c = GetParam();
  ProgramRun run;
  if (!c.file.empty()) WriteBytes(run.dir() / "printer.dta", c.file);
  run.StartToPageScreen();
  HWND info = OpenInfo(run);
  Click(run, kPrintOptions);
  HWND dialog = Active(run);
  ASSERT_NE(dialog, info);
  int checked = -2;
  run.OnProgramThread([&] {
    checked = -1;
    for (int i = 0; i < 3; ++i)
      if (IsDlgButtonChecked(dialog, 112 + i) == BST_CHECKED) checked = checked == -1 ? i : 9;
  });
  EXPECT_EQ(checked, c.checked);
  if (c.choose >= 0) Click(run, kRadio[c.choose]);
  if (c.ok)
    Click(run, kDialogOk);
  else
    Key(run, VK_ESCAPE);
  EXPECT_EQ(Active(run), info);
  EXPECT_EQ(ReadBytes(run.dir() / "printer.dta"), c.after);
  EXPECT_EQ(PrintOption, c.option);
  Key(run, VK_ESCAPE);
  EXPECT_TRUE(run.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    All, PrintOptions,
    ::testing::Values(ChoiceCase{"FirstRunAlternate2Ok", {}, 0, 2, true, {2, 0, 0, 0}, 2},
                      ChoiceCase{"ChoiceThenEscape", {1, 0, 0, 0}, 1, 2, false, {1, 0, 0, 0}, 1},
                      ChoiceCase{"SevenOkWritesSevenBack", {7, 0, 0, 0}, -1, -1, true, {7, 0, 0, 0}, 7},
                      ChoiceCase{"TenBytesKeepTheirTail",
                                 {2, 0, 0, 0, 9, 8, 7, 6, 5, 4}, 2, 0, true, {0, 0, 0, 0, 9, 8, 7, 6, 5, 4}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// A printer.dta the program may read but not write keeps its setting, which
// the program uses.
TEST(PrintOptions, ReadOnlyFileKeepsItsSettingAndIsUsed) {
  ProgramRun run;
  WriteBytes(run.dir() / "printer.dta", {1, 0, 0, 0});
  chmod((run.dir() / "printer.dta").c_str(), 0444);
  run.Start();
  ASSERT_TRUE(run.WaitIdle());
  run.OnProgramThread([] { testsupport::DropPermissionOverride(); });
  Key(run, VK_RETURN);
  EXPECT_EQ(PrintOption, 1);
  HWND info = OpenInfo(run);
  Click(run, kPrintOptions);
  HWND dialog = Active(run);
  ASSERT_NE(dialog, info);
  UINT second = 0;
  run.OnProgramThread([&] { second = IsDlgButtonChecked(dialog, 113); });
  EXPECT_EQ(second, UINT(BST_CHECKED));
  Click(run, kRadio[2]);
  Click(run, kDialogOk);
  EXPECT_EQ(PrintOption, 2);  // used for this run, though it cannot be kept
  EXPECT_EQ(ReadBytes(run.dir() / "printer.dta"), (Bytes{1, 0, 0, 0}));
  Key(run, VK_ESCAPE);
  EXPECT_TRUE(run.MessageBoxes().empty());
}

}  // namespace

namespace {

// What the keyboard has done: which dialog is up, which of its controls has
// the focus (0: none), and which radio button is checked (0: none).
struct DialogState {
  std::string dialog;
  int focus;
  int checked;
  bool operator==(const DialogState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const DialogState& s) {
  return os << "{" << s.dialog << ", focus " << s.focus << ", checked " << s.checked << "}";
}

DialogState StateOf(ProgramRun& run) {
  DialogState s{"gone", 0, 0};
  if (!run.Running()) return s;
  run.OnProgramThread([&] {
    HWND active = GetActiveWindow();
    if (active == hWndMain) s.dialog = "main";
    else if (GetDlgItem(active, 110)) s.dialog = "info";
    else if (GetDlgItem(active, 2501)) s.dialog = "about";
    else if (GetDlgItem(active, 112)) s.dialog = "print";
    else if (active) s.dialog = "ending";
    HWND focus = GetFocus();
    if (focus && IsChild(active, focus)) s.focus = GetDlgCtrlID(focus);
    for (int id = 112; id <= 114; ++id)
      if (GetDlgItem(active, id) && IsDlgButtonChecked(active, id) == BST_CHECKED) s.checked = id;
  });
  return s;
}

struct KeyStep {
  uint32_t vk;
  uint16_t mods;
  DialogState after;
};

constexpr uint16_t kShift = hb::backend::kModShift;
constexpr uint16_t kAlt = hb::backend::kModAlt;

struct NavigationCase {
  const char* name;
  void (*open)(ProgramRun&);
  DialogState opened;
  std::vector<KeyStep> steps;
};

void OpenInfoDialog(ProgramRun& run) { OpenInfo(run); }
void OpenPrintOptionsDialog(ProgramRun& run) {
  OpenInfo(run);
  Click(run, kPrintOptions);
}
void OpenPrintOptionsOnTheFirstChoice(ProgramRun& run) {
  OpenPrintOptionsDialog(run);
  Click(run, kRadio[0]);
}
void OpenAboutDialog(ProgramRun& run) {
  OpenInfo(run);
  Click(run, kAbout);
}
void OpenEndingScreen(ProgramRun& run) {
  run.ui().RequestQuit();
  ASSERT_TRUE(run.WaitIdle());
}

class KeyboardNavigation : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(KeyboardNavigation, FollowsTheTable) {
  const NavigationCase& c = GetParam();
  ProgramRun run;
  run.StartToPageScreen();
  c.open(run);
  EXPECT_EQ(StateOf(run), c.opened);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const KeyStep& step = c.steps[i];
    run.ui().Type(step.vk, step.mods);
    if (run.Running()) {
      ASSERT_TRUE(run.WaitIdle());
    }
    if (step.after.dialog == "gone") {
      EXPECT_EQ(run.ExitCode(), 0) << "step " << i;
      return;
    }
    EXPECT_EQ(StateOf(run), step.after) << "step " << i << ": key " << step.vk << " mods " << step.mods;
  }
  EXPECT_TRUE(run.MessageBoxes().empty());
}

// No control of the dialogs is a tab stop: a dialog opens with the focus on
// its first control that is no label, and Tab and Shift+Tab leave it there;
// the arrows go round the dialog's one group, choosing each radio button they
// reach; Enter is OK (the owner-drawn buttons are no push buttons to the
// dialog manager); Escape is Cancel; a control's marked letter presses it,
// with or without Alt.
const NavigationCase kNavigation[] = {
    {"Info", OpenInfoDialog, {"info", 1, 0},
     {{VK_TAB, 0, {"info", 1, 0}},
      {VK_TAB, kShift, {"info", 1, 0}},
      {VK_DOWN, 0, {"info", 110, 0}},
      {'A', 0, {"about", 1, 0}},
      {VK_ESCAPE, 0, {"info", 110, 0}},
      {'P', kAlt, {"print", 112, 112}},
      {VK_ESCAPE, 0, {"info", 111, 0}},
      {VK_DOWN, 0, {"info", 1, 0}},
      {VK_UP, 0, {"info", 111, 0}},
      {VK_UP, 0, {"info", 110, 0}},
      {'D', kAlt, {"main", 0, 0}}}},
    {"InfoEnterIsDone", OpenInfoDialog, {"info", 1, 0},
     {{'A', 0, {"about", 1, 0}}, {VK_ESCAPE, 0, {"info", 110, 0}}, {VK_RETURN, 0, {"main", 0, 0}}}},
    {"PrintOptions", OpenPrintOptionsOnTheFirstChoice, {"print", 112, 112},
     {{VK_TAB, 0, {"print", 112, 112}},
      {VK_DOWN, 0, {"print", 113, 113}},
      {VK_RIGHT, 0, {"print", 114, 114}},
      {VK_DOWN, 0, {"print", 1, 114}},
      {VK_DOWN, 0, {"print", 112, 112}},
      {VK_UP, 0, {"print", 1, 112}},
      {VK_UP, 0, {"print", 114, 114}},
      {VK_LEFT, 0, {"print", 113, 113}},
      {VK_ESCAPE, 0, {"info", 111, 0}}}},
    {"PrintOptionsMnemonicIsOk", OpenPrintOptionsDialog, {"print", 112, 112},
     {{'O', kAlt, {"info", 111, 0}}}},
    {"About", OpenAboutDialog, {"about", 1, 0},
     {{VK_TAB, 0, {"about", 1, 0}}, {VK_TAB, kShift, {"about", 1, 0}}, {VK_RETURN, 0, {"info", 110, 0}}}},
    {"AboutMnemonic", OpenAboutDialog, {"about", 1, 0}, {{'O', 0, {"info", 110, 0}}}},
    {"Ending", OpenEndingScreen, {"ending", 1, 0},
     {{VK_TAB, 0, {"ending", 1, 0}}, {VK_ESCAPE, 0, {"ending", 1, 0}}, {VK_RETURN, 0, {"gone", 0, 0}}}},
    {"EndingMnemonic", OpenEndingScreen, {"ending", 1, 0},
     {{VK_ESCAPE, 0, {"ending", 1, 0}}, {'O', 0, {"gone", 0, 0}}}},
};

void PrintTo(const NavigationCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(All, KeyboardNavigation, ::testing::ValuesIn(kNavigation),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
