// The fill's and the clear's frames on the screen: each shows the page exactly
// as drawing all of it would, while sending only the parts its points reached.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/state.h"
#include "page/animation.h"
#include "page/buffers.h"
#include "page/clear.h"
#include "page/fill.h"
#include "page/page_image.h"
#include "page/palette.h"
#include "page/sounds.h"
#include "support/app/app_support.h"

namespace {

constexpr int W = PAGE_WIDTH, H = PAGE_HEIGHT;

struct Frames {
  hb::backend::HeadlessBackend* ui = nullptr;
  int shown = 0, wrong = 0;       // frames presented; of them, not showing the page
  int64_t largest = 0;            // the most screen pixels one frame presented
  size_t presentsBefore = 0;
};
Frames frames;

// The screen's page area against the page's pixels through its palette.
int WrongPixels() {
  const hb::backend::Surface screen = frames.ui->Screen();
  int wrong = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const RGBQUAD c = bmiPage.bmiColors[lpDib[size_t(H - 1 - y) * W + size_t(x)]];
      const uint32_t want = uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue;
      wrong += (screen.At(PAGE_LEFT + x, PAGE_TOP + y) & 0xFFFFFF) != want;
    }
  return wrong;
}

void Frame() {
  ShowPage();
  const auto presents = frames.ui->ChangedAreas();
  for (size_t i = frames.presentsBefore; i < presents.size(); ++i) {
    int64_t pixels = 0;
    for (const hb::backend::ScreenArea& a : presents[i]) pixels += int64_t(a.right - a.left) * (a.bottom - a.top);
    if (presents[i].empty()) pixels = 800 * 600;  // all of the screen
    frames.largest = std::max(frames.largest, pixels);
    ++frames.shown;
  }
  frames.presentsBefore = presents.size();
  frames.wrong += WrongPixels() != 0;
}

class Animation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(AllocPageBuffers(), 1);
    InitPalette();
    const std::filesystem::path page = std::filesystem::path(HB_BINARY_DIR) / "data" / "duck.col";
    std::filesystem::copy_file(page, dir_.path() / "duck.col");
    ASSERT_EQ(LoadPage("duck.col"), 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PAGE";
    RegisterClassA(&wc);
    hWndMain = CreateWindowExA(0, "PAGE", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                               nullptr);
    ASSERT_NE(hWndMain, nullptr);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    frames = {};
    frames.ui = &ui_;
    ShowPage();  // outside an animation: all of the page
    ASSERT_EQ(WrongPixels(), 0);
    frames.presentsBefore = ui_.ChangedAreas().size();
  }
  void TearDown() override {
    DestroyWindow(hWndMain);
    FreeLocked(lpDib);
    FreeLocked(lpDibClear);
    FreeLocked(lpDibPrint);
    lpDib = lpDibClear = lpDibPrint = nullptr;
  }

  hb::backend::HeadlessBackend& ui_ = apptest::InstallHeadless();
  apptest::TempDir dir_;
};

// The duck's outside: the largest area, reaching every edge of the page.
TEST_F(Animation, EveryFillFrameShowsThePageAndSendsOnlyWhatChanged) {
  StartAnimation(SOUND_FILL_LOOP);
  ASSERT_EQ(FillArea(lpDib, W, H, 2, 2, 29, FILLPACE{Frame, nullptr}), 1);
  Frame();  // the last points, as EndAnimation shows them
  EndAnimation();
  EXPECT_GT(frames.shown, 20);
  EXPECT_EQ(frames.wrong, 0) << "of " << frames.shown << " frames";
  EXPECT_LT(frames.largest, int64_t(W) * H / 2) << "a frame sends less than half the page";
}

TEST_F(Animation, EveryClearFrameShowsThePageAndSendsOnlyWhatChanged) {
  ASSERT_EQ(FillArea(lpDib, W, H, 2, 2, 29, FILLPACE{}), 1);
  ShowPage();
  frames.presentsBefore = ui_.ChangedAreas().size();
  StartAnimation(SOUND_CLEAR_LOOP);
  EXPECT_EQ(ClearArea(lpDib, lpDibClear, W, H, Frame), 94);
  EndAnimation();
  EXPECT_EQ(frames.wrong, 0) << "of " << frames.shown << " frames";
  EXPECT_GE(frames.shown, 94);
  EXPECT_LT(frames.largest, int64_t(W) * H / 2);
}

// Outside an animation the page is drawn whole, even what no fill marked.
TEST_F(Animation, OutsideAnAnimationAllOfThePageIsShown) {
  for (int i = 0; i < W * H; i += 7) lpDib[i] = BYTE(1 + i % 224);
  ShowPage();
  EXPECT_EQ(WrongPixels(), 0);
}

}  // namespace
