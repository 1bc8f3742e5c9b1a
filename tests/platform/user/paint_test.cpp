// Painting into the top-level surfaces and composing the screen from them.
#include "user_fixture.h"

namespace {

using user_test::Log;
using user_test::TestHook;
using user_test::UserTest;
using Got = std::vector<std::pair<HWND, UINT>>;

constexpr COLORREF kRed = RGB(200, 0, 0), kGreen = RGB(0, 180, 0), kBlue = RGB(0, 0, 220);

class Painting : public UserTest {};

TEST_F(Painting, ChildRepaintsAfterItsParentAndTheScreenShowsBothAtOnce) {
  HWND main = Top({0, 0, 800, 600}, WS_POPUP);
  HWND child = Child(main, 1, {100, 100, 200, 200});
  Paint(main, kRed);
  Paint(child, kGreen);
  ShowWindow(main, SW_SHOWNORMAL);
  Pump();
  ASSERT_EQ(ScreenAt(50, 50), Xrgb(kRed));
  ASSERT_EQ(ScreenAt(150, 150), Xrgb(kGreen));

  std::vector<int> presentsSeenByPaints;
  TestHook() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_PAINT) presentsSeenByPaints.push_back(ui->PresentCount());
    return false;
  };
  int before = ui->PresentCount();
  Log().clear();
  InvalidateRect(main, nullptr, FALSE);  // the parent paints over its child
  Pump();
  EXPECT_EQ(Received({WM_PAINT}), (Got{{main, WM_PAINT}, {child, WM_PAINT}}));
  EXPECT_EQ(presentsSeenByPaints, (std::vector<int>{before, before})) << "nothing shown between the two";
  EXPECT_EQ(ui->PresentCount(), before + 1);
  EXPECT_EQ(ScreenAt(150, 150), Xrgb(kGreen));
  EXPECT_EQ(ScreenAt(99, 150), Xrgb(kRed));
}

TEST_F(Painting, ClipChildrenKeepsTheParentOffItsChildren) {
  HWND main = Top({0, 0, 800, 600}, WS_POPUP | WS_CLIPCHILDREN);
  HWND child = Child(main, 1, {100, 100, 200, 200});
  Paint(main, kRed);
  Paint(child, kGreen);
  ShowWindow(main, SW_SHOW);
  Settle();
  Paint(child, 0);  // a repaint of the child would no longer draw
  InvalidateRect(main, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Received({WM_PAINT}), (Got{{main, WM_PAINT}}));
  EXPECT_EQ(ScreenAt(150, 150), Xrgb(kGreen));
}

TEST_F(Painting, DrawingOutsideAPaintIsShownOnRelease) {
  HWND main = Top({0, 0, 800, 600});
  HWND child = Child(main, 1, {100, 100, 200, 200});
  Paint(main, kRed);
  Settle();
  int before = ui->PresentCount();
  HDC hdc = GetDC(child);
  HBRUSH blue = CreateSolidBrush(kBlue);
  RECT all{-500, -500, 500, 500};  // the context clips to the child
  FillRect(hdc, &all, blue);
  DeleteObject(blue);
  EXPECT_EQ(ReleaseDC(child, hdc), 1);
  EXPECT_EQ(ui->PresentCount(), before + 1);
  EXPECT_EQ(ScreenAt(150, 150), Xrgb(kBlue));
  EXPECT_EQ(ScreenAt(99, 99), Xrgb(kRed));
  EXPECT_EQ(ScreenAt(200, 200), Xrgb(kRed));
}

// A shortcut's flash right after the parent painted over its children: the
// flash is shown at once, the children's area only once they have repainted.
TEST_F(Painting, DrawingOutsideAPaintWaitsWhereAWindowHasYetToRepaint) {
  HWND main = Top({0, 0, 800, 600}, WS_POPUP);
  HWND child = Child(main, 1, {100, 100, 200, 200});
  HWND button = Child(main, 2, {300, 100, 400, 200});
  Paint(main, kRed);
  Paint(child, kGreen);
  Paint(button, kGreen);
  ShowWindow(main, SW_SHOWNORMAL);
  Pump();
  ASSERT_EQ(ScreenAt(150, 150), Xrgb(kGreen));
  ui->WatchRegion(100, 100, 100, 100);

  Paint(main, kBlue);
  InvalidateRect(main, nullptr, FALSE);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, main, WM_PAINT, WM_PAINT, PM_REMOVE));
  DispatchMessageA(&msg);  // the parent has painted; its children still wait
  ASSERT_TRUE(PeekMessageA(&msg, child, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  HDC hdc = GetDC(main);
  RECT spot{10, 10, 20, 20};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(hdc, &spot, red);
  DeleteObject(red);
  ReleaseDC(main, hdc);
  EXPECT_EQ(ScreenAt(15, 15), Xrgb(kRed)) << "the flash is shown at once";
  EXPECT_EQ(ScreenAt(50, 50), Xrgb(kBlue)) << "with the parent's paint, which nothing waits on";

  Pump();
  EXPECT_EQ(ScreenAt(150, 150), Xrgb(kGreen));
  EXPECT_EQ(ScreenAt(350, 150), Xrgb(kGreen));
  std::vector<hb::gdi::Surface> frames = ui->WatchedFrames();
  ASSERT_FALSE(frames.empty());
  for (size_t i = 0; i < frames.size(); ++i)
    for (uint32_t px : frames[i].pixels) ASSERT_EQ(px, Xrgb(kGreen)) << "frame " << i << " lacks the child";
}

TEST_F(Painting, BeginPaintErasesWithTheClassBrushAndClipsToTheUpdateRegion) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = user_test::RecordingProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "White";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = Top({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE, nullptr, "White");
  Pump();
  EXPECT_EQ(ScreenAt(10, 10), 0xFFFFFFu);

  Paint(w, kBlue);
  RECT band{0, 100, 300, 120};
  InvalidateRect(w, &band, FALSE);
  Pump();
  EXPECT_EQ(ScreenAt(10, 110), Xrgb(kBlue));
  EXPECT_EQ(ScreenAt(10, 99), 0xFFFFFFu) << "outside the update region nothing changed";
  EXPECT_EQ(ScreenAt(10, 120), 0xFFFFFFu);
  RECT left;
  EXPECT_FALSE(GetUpdateRect(w, &left, FALSE)) << "the paint validated";
}

TEST_F(Painting, ScreenStacksOwnedWindowsAboveTheirOwnersAndIsBlackElsewhere) {
  HWND owner = Top({0, 0, 400, 300});
  Paint(owner, kRed);
  HWND owned = Top({100, 100, 200, 200}, WS_POPUP | WS_VISIBLE, owner);
  Paint(owned, kBlue);
  HWND other = Top({300, 0, 600, 300});
  Paint(other, kGreen);
  InvalidateRect(owner, nullptr, FALSE);
  InvalidateRect(owned, nullptr, FALSE);
  Pump();
  EXPECT_EQ(ScreenAt(350, 50), Xrgb(kGreen)) << "the later window is above";
  EXPECT_EQ(ScreenAt(150, 150), Xrgb(kBlue));
  EXPECT_EQ(ScreenAt(700, 500), 0u);

  BringWindowToTop(owner);
  Pump();
  EXPECT_EQ(ScreenAt(350, 50), Xrgb(kRed));
  EXPECT_EQ(ScreenAt(150, 150), Xrgb(kBlue)) << "still above its owner";

  ShowWindow(owner, SW_HIDE);
  Pump();
  EXPECT_EQ(ScreenAt(50, 50), 0u);
  EXPECT_EQ(ScreenAt(350, 50), Xrgb(kGreen));
}

TEST_F(Painting, UpdateWindowPaintsAtOnceAndOnlyWhenThereIsSomethingToPaint) {
  HWND w = Top({0, 0, 100, 100});
  Settle();
  UpdateWindow(w);
  EXPECT_TRUE(Received({WM_PAINT}).empty());
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(Received({WM_PAINT}), (Got{{w, WM_PAINT}}));
}

TEST_F(Painting, HidingAChildRepaintsWhatItCovered) {
  HWND main = Top({0, 0, 800, 600});
  HWND child = Child(main, 1, {100, 100, 200, 200});
  Paint(main, kRed);
  Paint(child, kGreen);
  Settle();
  ShowWindow(child, SW_HIDE);
  Pump();
  EXPECT_EQ(ScreenAt(150, 150), Xrgb(kRed));
  MoveWindow(child, 300, 300, 50, 50, TRUE);
  ShowWindow(child, SW_SHOW);
  Pump();
  EXPECT_EQ(ScreenAt(150, 150), Xrgb(kRed));
  EXPECT_EQ(ScreenAt(320, 320), Xrgb(kGreen));
}

}  // namespace
