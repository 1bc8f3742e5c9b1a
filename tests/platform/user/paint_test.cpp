// Painting into the top-level surfaces and composing the screen from them.
#include <algorithm>
#include <functional>
#include <string>

#include "user_fixture.h"

namespace {

using user_test::Log;
using user_test::TestHook;
using user_test::UserTest;
using Got = std::vector<std::pair<HWND, UINT>>;

// Drives the window manager through Win32 calls and checks what reaches the headless display.
// Paint only stores a color in the window; it is drawn later, when Pump dispatches WM_PAINT to
// RecordingProc, so a test sets its colors before it pumps. Settle also empties the message log,
// and counts are read after it or Pump so that earlier traffic doesn't enter them. ScreenAt reads
// presented pixels, PresentCount tells when something was shown, and ChangedAreas tells how much.
// Colors go through Xrgb before a comparison because COLORREF keeps red in the low byte: kRed is
// 0x0000C8 but reads 0xC80000 on the screen.
constexpr COLORREF kRed = RGB(200, 0, 0), kGreen = RGB(0, 180, 0), kBlue = RGB(0, 0, 220);

class Painting : public UserTest {};

TEST_F(Painting, ChildRepaintsAfterItsParentAndTheScreenShowsBothAtOnce) {
  // WS_POPUP alone replaces the helper's default style, so the window stays hidden until
  // ShowWindow, by which time both colors are stored.
  HWND main = Top({0, 0, 800, 600}, WS_POPUP);
  HWND child = Child(main, 1, {100, 100, 200, 200});
  Paint(main, kRed);
  Paint(child, kGreen);
  ShowWindow(main, SW_SHOWNORMAL);
  Pump();
  ASSERT_EQ(ScreenAt(50, 50), Xrgb(kRed));
  ASSERT_EQ(ScreenAt(150, 150), Xrgb(kGreen));

  std::vector<int> presentsSeenByPaints;
  // The hook runs before RecordingProc paints and returns false, so painting goes on as usual; it
  // only notes how many presents had happened when each WM_PAINT arrived.
  TestHook() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_PAINT) presentsSeenByPaints.push_back(ui->PresentCount());
    return false;
  };
  int before = ui->PresentCount();
  Log().clear();
  InvalidateRect(main, nullptr, FALSE);  // the parent paints over its child
  Pump();
  // Only the parent was invalidated. The child is due as well because the parent has no
  // WS_CLIPCHILDREN and its fill went over the child's pixels.
  EXPECT_EQ(Received({WM_PAINT}), (Got{{main, WM_PAINT}, {child, WM_PAINT}}));
  EXPECT_EQ(presentsSeenByPaints, (std::vector<int>{before, before})) << "nothing shown between the two";
  EXPECT_EQ(ui->PresentCount(), before + 1);
  EXPECT_EQ(ScreenAt(150, 150), Xrgb(kGreen));
  // Column 99 is the last one left of the child, which starts at 100.
  EXPECT_EQ(ScreenAt(99, 150), Xrgb(kRed));
}

TEST_F(Painting, ClipChildrenKeepsTheParentOffItsChildren) {
  HWND main = Top({0, 0, 800, 600}, WS_POPUP | WS_CLIPCHILDREN);
  HWND child = Child(main, 1, {100, 100, 200, 200});
  Paint(main, kRed);
  Paint(child, kGreen);
  ShowWindow(main, SW_SHOW);
  Settle();
  // Zero is what RecordingProc takes for "no color", so it would hand the paint to DefWindowProcA.
  // The green found below can therefore only be left from the first round.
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
  // In screen coordinates this reaches from -400 to 600, so without clipping it would cover both
  // red points checked below.
  RECT all{-500, -500, 500, 500};  // the context clips to the child
  FillRect(hdc, &all, blue);
  DeleteObject(blue);
  EXPECT_EQ(ReleaseDC(child, hdc), 1);
  // There is no Pump since GetDC, so this one present can only come from the drawing and its
  // release.
  EXPECT_EQ(ui->PresentCount(), before + 1);
  EXPECT_EQ(ScreenAt(150, 150), Xrgb(kBlue));
  EXPECT_EQ(ScreenAt(99, 99), Xrgb(kRed));
  // A rectangle's right and bottom edges are exclusive: the child's last pixel is (199, 199), and
  // (200, 200) is already the parent's.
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
  // Watching starts only once the child is on the screen, since every frame captured from here on
  // must be green throughout the child's area.
  ui->WatchRegion(100, 100, 100, 100);

  Paint(main, kBlue);
  InvalidateRect(main, nullptr, FALSE);
  MSG msg;
  // The window and range filter picks out the parent's paint alone; Pump would go on to the
  // children and close the gap this test is about.
  ASSERT_TRUE(PeekMessageA(&msg, main, WM_PAINT, WM_PAINT, PM_REMOVE));
  DispatchMessageA(&msg);  // the parent has painted; its children still wait
  // PM_NOREMOVE confirms that the child is still waiting without letting it paint.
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
  std::vector<hb::backend::Surface> frames = ui->WatchedFrames();
  // Without this check the loop would pass with no frame captured at all.
  ASSERT_FALSE(frames.empty());
  for (size_t i = 0; i < frames.size(); ++i)
    for (uint32_t px : frames[i].pixels) ASSERT_EQ(px, Xrgb(kGreen)) << "frame " << i << " lacks the child";
}

// Between a parent's paint and its children's the program may pick up a
// posted message or input, which come before paints: nothing is shown then
// either, so that no frame has the parent without the child it painted over.
TEST_F(Painting, NothingIsShownWhileAChildWaitsToRepaintWhateverIsPickedUpMeanwhile) {
  HWND main = Top({0, 0, 800, 600}, WS_POPUP);
  HWND child = Child(main, 1, {100, 100, 200, 200});
  Paint(main, kRed);
  Paint(child, kGreen);
  ShowWindow(main, SW_SHOWNORMAL);
  Pump();
  ASSERT_EQ(ScreenAt(150, 150), Xrgb(kGreen));
  // The parent's color changes with each case, red to blue and then back to red, so the last check
  // of a case cannot pass on pixels left from the one before.
  const struct {
    const char* what;
    std::function<void()> give;
    UINT message;
    COLORREF parent;
  } cases[] = {
      {"a posted message", [&] { PostMessageA(main, WM_USER, 0, 0); }, WM_USER, kBlue},
      {"input", [&] { ui->PressMouse(500, 500); }, WM_LBUTTONDOWN, kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Paint(main, c.parent);
    InvalidateRect(main, nullptr, FALSE);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, main, WM_PAINT, WM_PAINT, PM_REMOVE));
    DispatchMessageA(&msg);  // the parent has painted over its child
    const int before = ui->PresentCount();
    c.give();
    // No filter here: the posted message or the input must come out ahead of the child's waiting
    // paint.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, c.message);
    EXPECT_EQ(ui->PresentCount(), before) << "shown before the child repainted";
    DispatchMessageA(&msg);
    Pump();
    // One present for the whole round: the parent's paint and the child's arrive together.
    EXPECT_EQ(ui->PresentCount(), before + 1);
    EXPECT_EQ(ScreenAt(150, 150), Xrgb(kGreen));
    EXPECT_EQ(ScreenAt(50, 50), Xrgb(c.parent));
  }
}

// Rectangles are compared as text so that a failed check prints readable coordinates, such as
// "10,10 - 30,30".
std::string Text(int l, int t, int r, int b) {
  return std::to_string(l) + "," + std::to_string(t) + " - " + std::to_string(r) + "," + std::to_string(b);
}

// Releasing a context presents the bounds of what was drawn through it,
// clipped, not everything the window could reach.
TEST_F(Painting, ReleaseDCPresentsOnlyWhatWasDrawn) {
  HWND main = Top({0, 0, 800, 600});
  HWND child = Child(main, 1, {100, 100, 200, 200});
  Paint(main, kRed);
  Paint(child, kGreen);
  Settle();
  // The child's pixels as the screen shows them and as its surface holds them.
  auto screenShowsChild = [&] {
    // Compares a copy of the screen with GetPixel on the child, whose (0, 0) is (100, 100) on the
    // screen. A present that left out a changed pixel shows up here as a difference.
    hb::backend::Surface screen = ui->Screen();
    HDC hdc = GetDC(child);
    bool same = true;
    for (int y = 0; y < 100 && same; ++y)
      for (int x = 0; x < 100 && same; ++x) same = screen.At(100 + x, 100 + y) == Xrgb(GetPixel(hdc, x, y));
    ReleaseDC(child, hdc);
    return same;
  };
  auto black = [] { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); };
  struct Case {
    const char* what;
    std::function<void(HDC)> draw;
    // The child's origin adds 100 to each coordinate after clipping. The rectangle {-50, 90, 20,
    // 150} is cut to {0, 90, 20, 100} and becomes {100, 190, 120, 200}. LineTo leaves out its end
    // point, so a line from x 10 to 40 ends at the exclusive edge 140 and is one row high.
    RECT area;  // on the screen; empty: nothing presented
  } cases[] = {
      {"one pixel", [](HDC dc) { SetPixel(dc, 5, 6, kBlue); }, {105, 106, 106, 107}},
      {"a small rectangle", [&](HDC dc) { RECT r{10, 20, 30, 25}; FillRect(dc, &r, black()); },
       {110, 120, 130, 125}},
      {"a rectangle past the window's edge", [&](HDC dc) { RECT r{-50, 90, 20, 150}; FillRect(dc, &r, black()); },
       {100, 190, 120, 200}},
      {"a line", [](HDC dc) { MoveToEx(dc, 10, 50, nullptr), LineTo(dc, 40, 50); }, {110, 150, 140, 151}},
      {"a pattern blit", [](HDC dc) { PatBlt(dc, 60, 60, 5, 5, BLACKNESS); }, {160, 160, 165, 165}},
      {"nothing", [](HDC) {}, {}},
  };
  for (const Case& c : cases) {
    size_t before = ui->ChangedAreas().size();
    HDC hdc = GetDC(child);
    c.draw(hdc);
    ReleaseDC(child, hdc);
    std::vector<std::vector<hb::backend::ScreenArea>> presents = ui->ChangedAreas();
    // Drawing nothing must add no entry at all, which differs from an entry with an empty list.
    if (IsRectEmpty(&c.area)) {
      EXPECT_EQ(presents.size(), before) << c.what;
      continue;
    }
    ASSERT_EQ(presents.size(), before + 1) << c.what;
    ASSERT_EQ(presents.back().size(), 1u) << c.what;
    const hb::backend::ScreenArea& a = presents.back()[0];
    EXPECT_EQ(Text(a.left, a.top, a.right, a.bottom), Text(c.area.left, c.area.top, c.area.right, c.area.bottom))
        << c.what;
    EXPECT_TRUE(screenShowsChild()) << c.what;
  }

  // Text presents the glyphs it drew, within the line's cell.
  size_t before = ui->ChangedAreas().size();
  HDC hdc = GetDC(child);
  // An opaque background would fill the cell behind the letters, and the bounds would no longer be
  // those of the glyphs.
  SetBkMode(hdc, TRANSPARENT);
  SIZE cell{};
  GetTextExtentPoint32A(hdc, "Mm", 2, &cell);
  TextOutA(hdc, 10, 70, "Mm", 2);
  ReleaseDC(child, hdc);
  std::vector<std::vector<hb::backend::ScreenArea>> presents = ui->ChangedAreas();
  ASSERT_EQ(presents.size(), before + 1);
  ASSERT_EQ(presents.back().size(), 1u);
  const hb::backend::ScreenArea& a = presents.back()[0];
  // The exact bounds depend on the font, so they are only required to be non-empty and within the
  // measured cell, which starts at (110, 170) on the screen.
  EXPECT_TRUE(a.left >= 110 && a.top >= 170 && a.right <= 110 + cell.cx && a.bottom <= 170 + cell.cy &&
              a.right > a.left && a.bottom > a.top)
      << Text(a.left, a.top, a.right, a.bottom);
  EXPECT_TRUE(screenShowsChild());
}

// Blocks put far apart through one context reach the display as they are,
// not as their bounds; a shape's rows still come as one rectangle.
TEST_F(Painting, FarApartBlitsThroughOneContextPresentApart) {
  HWND main = Top({0, 0, 800, 600});
  Paint(main, kRed);
  Settle();
  HDC hdc = GetDC(main);
  PatBlt(hdc, 10, 10, 20, 20, BLACKNESS);
  PatBlt(hdc, 500, 400, 30, 10, BLACKNESS);
  // Rows 400 to 410 and 410 to 420 share a full edge, so their union {500, 400, 530, 420} covers
  // no pixel that wasn't drawn.
  PatBlt(hdc, 500, 410, 30, 10, BLACKNESS);  // joins the one above: nothing more is taken in
  Ellipse(hdc, 200, 200, 260, 240);
  ReleaseDC(main, hdc);
  std::vector<hb::backend::ScreenArea> areas = ui->ChangedAreas().back();
  std::vector<std::string> got;
  for (const auto& a : areas) got.push_back(Text(a.left, a.top, a.right, a.bottom));
  // Sorting makes the check independent of the order in which the areas are reported; the expected
  // list is in text order too.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{Text(10, 10, 30, 30), Text(200, 200, 260, 240), Text(500, 400, 530, 420)}));
  EXPECT_EQ(ScreenAt(20, 20), 0u);
  EXPECT_EQ(ScreenAt(515, 415), 0u);
  EXPECT_EQ(ScreenAt(100, 100), Xrgb(kRed));
}

TEST_F(Painting, ABackendIsFirstGivenAllOfTheScreen) {
  HWND main = Top({0, 0, 400, 300});
  Paint(main, kRed);
  Settle();
  auto fresh = std::make_unique<hb::backend::HeadlessBackend>();
  // The pointer is taken before the move hands the backend over, and ui must be switched because
  // ScreenAt and the other queries go through it.
  ui = fresh.get();
  hb::backend::Install(std::move(fresh));
  ui->Open(800, 600, "test");
  HDC hdc = GetDC(main);
  SetPixel(hdc, 1, 1, kBlue);
  ReleaseDC(main, hdc);
  std::vector<std::vector<hb::backend::ScreenArea>> presents = ui->ChangedAreas();
  ASSERT_EQ(presents.size(), 1u);
  // An empty list within a present stands for the whole screen. The red below was painted before
  // this backend existed, so it can only arrive with a full present.
  EXPECT_TRUE(presents[0].empty()) << "all of it";
  EXPECT_EQ(ScreenAt(200, 200), Xrgb(kRed));
  EXPECT_EQ(ScreenAt(1, 1), Xrgb(kBlue));
}

TEST_F(Painting, BeginPaintErasesWithTheClassBrushAndClipsToTheUpdateRegion) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = user_test::RecordingProc;
  // A class may name a system color in place of a brush, given as its index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "White";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = Top({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE, nullptr, "White");
  Pump();
  EXPECT_EQ(ScreenAt(10, 10), 0xFFFFFFu);

  Paint(w, kBlue);
  // RecordingProc fills the whole client area, so only the clip keeps rows 99 and 120, just
  // outside the band, white.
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
  // (350, 50) lies where owner and other overlap, (150, 150) where owned covers its owner, and
  // (700, 500) in no window.
  EXPECT_EQ(ScreenAt(350, 50), Xrgb(kGreen)) << "the later window is above";
  EXPECT_EQ(ScreenAt(150, 150), Xrgb(kBlue));
  EXPECT_EQ(ScreenAt(700, 500), 0u);

  // Raising the owner must carry the owned window along, or the owner would cover it at (150,
  // 150).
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
  // Settle has left no update region, so this call must send nothing.
  UpdateWindow(w);
  EXPECT_TRUE(Received({WM_PAINT}).empty());
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  // Nothing was pumped since the invalidation, so the paint reached the procedure from within
  // UpdateWindow.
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
  // The child moves while hidden, so showing it must touch only its new place, 300 to 350 each
  // way, and leave the old one red.
  MoveWindow(child, 300, 300, 50, 50, TRUE);
  ShowWindow(child, SW_SHOW);
  Pump();
  EXPECT_EQ(ScreenAt(150, 150), Xrgb(kRed));
  EXPECT_EQ(ScreenAt(320, 320), Xrgb(kGreen));
}

}  // namespace
