// A later start of the program while this one runs: the running copy comes
// forward (restored if the desktop had it minimised, its window enabled),
// with a fill going on undisturbed and a dialog kept above its owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/instance_guard.h"
#include "base/state.h"
#include "page/buffers.h"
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

TEST(SecondStart, BringsAMinimisedDisabledCopyBackEnabledAndInFront) {
  ProgramRun run;
  run.StartToPageScreen();
  run.OnProgramThread([] { EnableWindow(hWndMain, FALSE); });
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
  EXPECT_TRUE(after.enabled);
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

TEST(SecondStart, DuringAFillEnablesTheWindowButTheFillGoesOnAndInputIsIgnored) {
  ProgramRun run;
  WriteHalves(run.dir() / "bones.col");
  run.StartToPageScreen();
  int secondResult = -1, busyWhenEnabled = -1;
  // Before the fill takes the click: the request and a click on the other
  // half wait in the queue and are taken by the fill's own loop.
  run.BeforeNextMessage(WM_LBUTTONDOWN, [&] {
    secondResult = SecondStart();
    run.ui().Click(600, 300);
    run.BeforeNextMessage(WM_ENABLE, [&] {  // the fill disables the window...
      run.BeforeNextMessage(WM_ENABLE, [&] { busyWhenEnabled = bBusy; });  // ...the request enables it
    });
  });
  run.ui().Click(200, 300);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(secondResult, 0);
  EXPECT_EQ(busyWhenEnabled, 1) << "the window was not enabled while the fill ran";
  Bytes pixels;
  run.OnProgramThread([&] { pixels.assign(lpDib, lpDib + 660 * 460); });
  EXPECT_EQ(size_t(std::count(pixels.begin(), pixels.end(), 29)), size_t(330 * 460));  // the left half only
  EXPECT_TRUE(Main(run).enabled);
}

TEST(SecondStart, AnOpenDialogStaysAboveItsOwner) {
  ProgramRun run;
  run.StartToPageScreen();
  run.ui().Click(740, 34);  // Info
  ASSERT_TRUE(run.WaitIdle());
  const ResourceBitmap done("DoneBtnUp");
  ASSERT_TRUE(ShowsBitmap(run.ui().Screen(), 298, 368, 208, 46, done));

  EXPECT_FALSE(SecondStart());
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(ShowsBitmap(run.ui().Screen(), 298, 368, 208, 46, done));
  EXPECT_EQ(Main(run).foreground, hWndMain);
  int busy = -1;
  run.OnProgramThread([&] { busy = bBusy; });
  EXPECT_EQ(busy, 1);  // the dialog still keeps the page screen's input away

  run.ui().Click(298 + 104, 368 + 23);  // Done still ends it
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_FALSE(ShowsBitmap(run.ui().Screen(), 298, 368, 208, 46, done));
}

}  // namespace
