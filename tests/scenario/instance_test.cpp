// A later start of the program while this one runs: the running copy comes
// forward (restored if the desktop had it minimised), the window on top of it
// takes the keyboard, and a window that a fill, a dialog or a message box
// holds disabled stays so until that one ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/instance_guard.h"
#include "base/state.h"
#include "page/buffers.h"
#include "page/page_list.h"
#include "scenario/harness.h"

namespace {

using scenario::ProgramRun;
using scenario::ResourceBitmap;
using scenario::ShowsBitmap;
using Bytes = std::vector<unsigned char>;

constexpr const char* kName = "HUEBERRYWIN1S-4c6e1d27-85b3-4a9f-b0e2-93d7f5a8c14b";

// What a second copy does: it finds the name taken and asks the running copy
// to come forward. In this process the name is the program's own, which
// answers through its socket as it would another process of the same user.
int SecondStart() {
  INSTANCE_GUARD second;
  return second.IsOnlyInstance(kName);
}

struct MainState {
  BOOL enabled = FALSE, iconic = TRUE;
  HWND foreground = nullptr;
};

MainState Main(ProgramRun& run) {
  MainState s;
  run.OnProgramThread([&] {
    s.enabled = IsWindowEnabled(hWndMain);
    s.iconic = IsIconic(hWndMain);
    s.foreground = GetForegroundWindow();
  });
  return s;
}

HWND Active(ProgramRun& run) {
  HWND h = nullptr;
  run.OnProgramThread([&] { h = GetActiveWindow(); });
  return h;
}

TEST(SecondStart, BringsAMinimisedDisabledCopyBackInFrontAndLeavesItDisabled) {
  ProgramRun run;
  run.StartToPageScreen();
  run.OnProgramThread([] { EnableWindow(hWndMain, FALSE); });  // as a long operation does
  run.ui().SetActive(false);
  run.ui().SetMinimized(true);
  ASSERT_TRUE(run.WaitIdle());
  ASSERT_TRUE(Main(run).iconic);

  EXPECT_FALSE(SecondStart());
  ASSERT_TRUE(run.WaitIdle());
  const MainState after = Main(run);
  EXPECT_FALSE(run.ui().Minimized());
  EXPECT_TRUE(run.ui().Raised());
  EXPECT_FALSE(after.iconic);
  EXPECT_FALSE(after.enabled) << "enabled under whatever had it disabled";
  EXPECT_EQ(Active(run), hWndMain);
  EXPECT_TRUE(run.Running());
}

// Line art without lines but one vertical line at page column 330: two halves.
void WriteHalves(const std::filesystem::path& file) {
  constexpr size_t kRow = 84;
  Bytes b(62 + kRow * 460, 0);
  auto put32 = [&b](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  b[0] = 'C', b[1] = 'O';
  put32(2, uint32_t(b.size()));
  put32(10, 62);
  put32(14, 40);
  put32(18, 660);
  put32(22, 460);
  b[26] = 1, b[28] = 1;
  put32(58, 0x00FFFFFF);
  for (size_t row = 0; row < 460; ++row)
    for (int x = 0; x < 660; ++x)
      if (x != 330) b[62 + row * kRow + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The window comes back enabled only when the fill is over: enabled under it,
// a click would reach the page and Down would flash its button, holding the
// fill for the flash.
TEST(SecondStart, DuringAFillTheWindowStaysDisabledAndInputChangesNothing) {
  ProgramRun run;
  WriteHalves(run.dir() / "bones.col");
  run.StartToPageScreen();
  run.ui().WatchRegion(480, 543, 53, 45);  // Down
  int secondResult = -1;
  size_t coloredWhenEnabled = 0;
  // Before the fill takes the click: the request, a click on the other half
  // and Down wait in the queue and are taken by the fill's own loop.
  run.BeforeNextMessage(WM_LBUTTONDOWN, [&] {
    secondResult = SecondStart();
    run.ui().Click(600, 300);
    run.ui().Type(VK_DOWN);
    run.BeforeNextMessage(WM_ENABLE, [&] {  // the fill disables the window...
      run.BeforeNextMessage(WM_ENABLE, [&] {  // ...and the next change enables it
        coloredWhenEnabled = size_t(std::count(lpDib, lpDib + 660 * 460, 29));
      });
    });
  });
  run.ui().Click(200, 300);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(secondResult, 0);
  EXPECT_EQ(coloredWhenEnabled, size_t(330 * 460)) << "the window was enabled while the fill ran";
  Bytes pixels;
  int page = -1;
  run.OnProgramThread([&] {
    pixels.assign(lpDib, lpDib + 660 * 460);
    page = iCurrentPage;
  });
  EXPECT_EQ(size_t(std::count(pixels.begin(), pixels.end(), 29)), size_t(330 * 460));  // the left half only
  EXPECT_EQ(page, 0);
  const ResourceBitmap downFace("DownBtnDn");
  bool flashed = false;
  for (const hb::backend::Surface& frame : run.ui().WatchedFrames())
    flashed = flashed || ShowsBitmap(frame, 0, 0, 53, 45, downFace);
  EXPECT_FALSE(flashed) << "Down reached the program during the fill";
  EXPECT_TRUE(Main(run).enabled);
}

// A message box of a page step holds the page screen disabled without its
// being busy: enabled under the box, a click would fill the page being left
// (already saved, so the fill is lost once the step goes on) and Enter would
// go to the page screen instead of the box.
TEST(SecondStart, BehindAMessageBoxThePageStaysDisabledAndTheBoxKeepsTheKeyboard) {
  ProgramRun run({"duck.col"});
  run.StartToPageScreen();
  run.ui().Type(VK_DOWN);
  EXPECT_EQ(run.WaitMessageBox(), "Hueberry|The file duck.col is missing.|OK|warning");
  const HWND box = Active(run);
  ASSERT_NE(box, hWndMain);
  Bytes before;
  run.OnProgramThread([&] { before.assign(lpDib, lpDib + 660 * 460); });

  EXPECT_FALSE(SecondStart());
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_FALSE(Main(run).enabled);
  EXPECT_EQ(Main(run).foreground, box);
  run.ui().Click(100, 100);  // the first page's sky, which a click fills
  ASSERT_TRUE(run.WaitIdle());
  Bytes after;
  run.OnProgramThread([&] { after.assign(lpDib, lpDib + 660 * 460); });
  EXPECT_TRUE(after == before) << "the click behind the box reached the page";

  run.ui().Type(VK_RETURN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(run.ui().TraceCount("messagebox-answer"), 1u) << "Enter did not answer the box";
  int page = -1;
  run.OnProgramThread([&] { page = iCurrentPage; });
  EXPECT_EQ(page, 2);  // the step went on to the parrots
  EXPECT_TRUE(Main(run).enabled);
}

TEST(SecondStart, AnOpenDialogStaysAboveItsOwner) {
  ProgramRun run;
  run.StartToPageScreen();
  run.ui().Click(740, 34);  // Info
  ASSERT_TRUE(run.WaitIdle());
  const ResourceBitmap done("DoneBtnUp");
  ASSERT_TRUE(ShowsBitmap(run.ui().Screen(), 298, 368, 208, 46, done));

  const HWND info = Active(run);
  ASSERT_NE(info, hWndMain);

  EXPECT_FALSE(SecondStart());
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(ShowsBitmap(run.ui().Screen(), 298, 368, 208, 46, done));
  EXPECT_EQ(Main(run).foreground, info) << "the dialog, not its disabled owner, is brought forward";
  int busy = -1;
  run.OnProgramThread([&] { busy = bBusy; });
  EXPECT_EQ(busy, 1);  // the dialog still keeps the page screen's input away

  run.ui().Click(298 + 104, 368 + 23);  // Done still ends it
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_FALSE(ShowsBitmap(run.ui().Screen(), 298, 368, 208, 46, done));
}

// The window on top when the program was sent away, and the key that ends it.
struct OnTopCase {
  const char* name;
  void (*open)(ProgramRun&);
  bool minimised;     // the desktop minimised the program, else another window covered it
  uint32_t key;       // ends the window on top
  bool endsProgram;   // the window on top is the ending screen
};

void PrintTo(const OnTopCase& c, std::ostream* os) { *os << c.name; }

void OpenInfo(ProgramRun& run) {
  run.ui().Click(740, 34);
  ASSERT_TRUE(run.WaitIdle());
}
void OpenAboutOverInfo(ProgramRun& run) {
  OpenInfo(run);
  run.ui().Click(220 + 78 + 104, 120 + 70 + 23);  // About, owned by Info
  ASSERT_TRUE(run.WaitIdle());
}
void OpenEndingScreen(ProgramRun& run) {
  run.ui().Type('Q');
  ASSERT_TRUE(run.WaitIdle());
}

class AfterASecondStart : public ::testing::TestWithParam<OnTopCase> {};

// The keys go where the child sees the focus: to the window on top, not to
// its disabled owner.
TEST_P(AfterASecondStart, TheWindowOnTopHasTheKeyboard) {
  const OnTopCase& c = GetParam();
  ProgramRun run;
  run.StartToPageScreen();
  c.open(run);
  const HWND top = Active(run);
  ASSERT_NE(top, hWndMain);
  run.ui().SetActive(false);
  if (c.minimised) run.ui().SetMinimized(true);
  ASSERT_TRUE(run.WaitIdle());

  EXPECT_FALSE(SecondStart());
  ASSERT_TRUE(run.WaitIdle());
  run.ui().SetActive(true);  // the desktop gives the raised window the focus
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_FALSE(run.ui().Minimized());
  EXPECT_EQ(Main(run).foreground, top);

  run.ui().Type(c.key);
  if (c.endsProgram) {
    EXPECT_EQ(run.ExitCode(), 0);
    return;
  }
  ASSERT_TRUE(run.WaitIdle());
  BOOL topStays = TRUE;
  run.OnProgramThread([&] { topStays = IsWindow(top); });
  EXPECT_FALSE(topStays) << "the key did not reach the window on top";
  EXPECT_TRUE(run.Running());
}

INSTANTIATE_TEST_SUITE_P(All, AfterASecondStart,
                         ::testing::Values(OnTopCase{"InfoCovered", OpenInfo, false, VK_ESCAPE, false},
                                           OnTopCase{"InfoMinimised", OpenInfo, true, VK_ESCAPE, false},
                                           OnTopCase{"AboutOverInfo", OpenAboutOverInfo, false, VK_ESCAPE, false},
                                           OnTopCase{"EndingScreen", OpenEndingScreen, false, VK_RETURN, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
