// The print placement of the three methods, and each method drawn into a
// printer raster: the page turned with its top edge on the left, framed in
// black, uncolored areas white, colors as the palette has them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/app/app_support.h"
#include "base/state.h"
#include "hb_testing.h"
#include "page/buffers.h"
#include "page/page_image.h"
#include "page/palette.h"
#include "print/print.h"

namespace {

using hb::backend::Surface;

constexpr int W = PAGE_WIDTH, H = PAGE_HEIGHT;
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
// What the sheet holds before anything is drawn: anything left of it was not drawn.
constexpr uint32_t kUntouched = 0x123456;

TEST(PrintPlacement, FollowsEachMethodsArithmetic) {
  const struct {
    const char* what;
    PRINTPLACEMENT (*place)(int32_t, int32_t);
    int32_t xPage, yPage;
    PRINTPLACEMENT expected;
  } cases[] = {
      {"default: three quarters high, centred", PlaceDefault, 2400, 3000, {412, 375, 1576, 2250, 0}},
      {"default: odd height", PlaceDefault, 2550, 3301, {408, 413, 1733, 2475, 0}},
      {"default: left truncated towards zero", PlaceDefault, 1001, 3000, {-287, 375, 1576, 2250, 0}},
      {"default: a sheet past 16 bits stays positive", PlaceDefault, 40000, 60000, {4237, 7500, 31526, 45000, 0}},
      {"halves: three quarters high, framed 3 pixels", PlaceHalves, 2400, 3000, {413, 375, 1574, 2250, 0}},
      {"blocks: 4 pixels a page pixel at 3000", PlaceBlocks, 2400, 3000, {268, 168, 1864, 2664, 4}},
      {"blocks: 16 pixels a page pixel at 12000", PlaceBlocks, 9600, 12000, {1072, 672, 7456, 10656, 16}},
      {"blocks: no fewer than 3, shifts rounding down", PlaceBlocks, 801, 1000, {-299, -499, 1398, 1998, 3}},
      {"blocks: no more than 20", PlaceBlocks, 20000, 40000, {5340, 13340, 9320, 13320, 20}},
  };
  for (const auto& c : cases) {
    const PRINTPLACEMENT at = c.place(c.xPage, c.yPage);
    EXPECT_EQ(at.left, c.expected.left) << c.what;
    EXPECT_EQ(at.top, c.expected.top) << c.what;
    EXPECT_EQ(at.width, c.expected.width) << c.what;
    EXPECT_EQ(at.height, c.expected.height) << c.what;
    EXPECT_EQ(at.scale, c.expected.scale) << c.what;
  }
}

// A page with a line across at row 200 and one down at column 330, the
// top-left quarter colored 100, the bottom-right quarter 150, the rest uncolored.
class PrintRender : public ::testing::Test {
 protected:
  static constexpr BYTE kTopLeft = 100, kBottomRight = 150;
  static constexpr int32_t kSheetWidth = 1600, kSheetHeight = 2000;

  void SetUp() override {
    apptest::InstallHeadless();
    ASSERT_EQ(AllocPageBuffers(), 1);
    InitPalette();
    BITMAPINFOHEADER& h = bmiPage.bmiHeader;
    h.biSize = 40;
    h.biWidth = W;
    h.biHeight = H;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biSizeImage = DWORD(W) * H;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        BYTE v = PAL_UNCOLORED;
        if (y == 200 || x == 330) v = PAL_LINE;
        else if (x < 330 && y < 200) v = kTopLeft;
        else if (x > 330 && y > 200) v = kBottomRight;
        PagePixel(x, y) = v;
      }
    bPageLoaded = 1;
  }

  static BYTE& PagePixel(int x, int y) { return lpDib[size_t(H - 1 - y) * W + size_t(x)]; }
  static uint32_t Rgb(BYTE index) {
    const PALETTE_COLOR c = MasterPalette[index];
    return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
  }
  // The color that the cell (c, r) of the framed, turned page must print in:
  // the turned page is H wide and W high, with `frame` black cells around it.
  static uint32_t Expected(int c, int r, int frame) {
    const int u = c - frame, v = r - frame;
    if (u < 0 || v < 0 || u >= H || v >= W) return kBlack;
    // Turned counter-clockwise: the page's top edge is the left edge, its right edge the top.
    const BYTE index = PagePixel(W - 1 - v, u);
    return index == PAL_UNCOLORED ? kWhite : Rgb(index);
  }

  Surface sheet_{kSheetWidth, kSheetHeight, kUntouched};
};

TEST(PrintRenderWithoutPage, DrawsNothing) {
  apptest::InstallHeadless();
  Surface sheet(1600, 2000, kUntouched);
  HDC printer = hb::gdi::CreateRasterDC(&sheet, 300, 300);
  ASSERT_EQ(AllocPageBuffers(), 1);
  for (int32_t option : {0, 1, 2}) {
    PrintOption = option;
    EXPECT_EQ(option == 0 ? RenderDefault(printer, 1600, 2000) : RenderAlternate(printer, 1600, 2000), 0);
  }
  DeleteDC(printer);
  for (uint32_t p : sheet.pixels) ASSERT_EQ(p, kUntouched);
}

TEST_F(PrintRender, EachMethodPrintsTheTurnedFramedPage) {
  const struct {
    int32_t option;
    int frame;
    PRINTPLACEMENT (*place)(int32_t, int32_t);
  } cases[] = {
      {0, 4, PlaceDefault},
      {1, 3, PlaceHalves},
      {2, 3, PlaceBlocks},
      {7, 3, PlaceHalves},  // any value but 0 and 2 prints in halves
  };
  const std::vector<BYTE> pageBefore(lpDib, lpDib + PAGE_BUFFER_BYTES);
  const PAGEBITMAPINFO infoBefore = bmiPage;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    std::fill(sheet_.pixels.begin(), sheet_.pixels.end(), kUntouched);
    HDC printer = hb::gdi::CreateRasterDC(&sheet_, 300, 300);
    PrintOption = c.option;
    EXPECT_EQ(c.option == 0 ? RenderDefault(printer, kSheetWidth, kSheetHeight)
                            : RenderAlternate(printer, kSheetWidth, kSheetHeight),
              1);
    DeleteDC(printer);

    const PRINTPLACEMENT at = c.place(kSheetWidth, kSheetHeight);
    const int cols = H + 2 * c.frame, rows = W + 2 * c.frame;
    // Halves print D / 2 each, so a odd D loses a row; this sheet's D is even.
    ASSERT_EQ(at.height % 2, 0);
    // Every cell, sampled at its centre on the sheet (all methods enlarge here).
    int wrong = 0;
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < cols; ++col) {
        const int x = at.left + int((2LL * col + 1) * at.width / (2LL * cols));
        const int y = at.top + int((2LL * r + 1) * at.height / (2LL * rows));
        if (sheet_.At(x, y) != Expected(col, r, c.frame) && ++wrong <= 5)
          ADD_FAILURE() << "cell " << col << "," << r << " at " << x << "," << y << ": " << std::hex
                        << sheet_.At(x, y) << " instead of " << Expected(col, r, c.frame);
      }
    EXPECT_EQ(wrong, 0);
    // The picture's own rectangle is fully drawn, its outermost pixels the frame.
    for (int y = at.top; y < at.top + at.height; ++y) {
      ASSERT_EQ(sheet_.At(at.left, y), kBlack) << y;
      ASSERT_EQ(sheet_.At(at.left + at.width - 1, y), kBlack) << y;
    }
    for (int x = at.left; x < at.left + at.width; ++x) {
      ASSERT_EQ(sheet_.At(x, at.top), kBlack) << x;
      ASSERT_EQ(sheet_.At(x, at.top + at.height - 1), kBlack) << x;
    }
    // Nothing left or above it is drawn, nor (but for the blocks' white
    // surplus) right of or below it.
    for (int y = 0; y < kSheetHeight; ++y)
      for (int x = 0; x < kSheetWidth; ++x) {
        const bool inside = x >= at.left && y >= at.top && x < at.left + at.width && y < at.top + at.height;
        if (inside) continue;
        const bool surplus = c.option == 2 && x >= at.left && y >= at.top;
        if (surplus) ASSERT_TRUE(sheet_.At(x, y) == kWhite || sheet_.At(x, y) == kUntouched) << x << "," << y;
        else ASSERT_EQ(sheet_.At(x, y), kUntouched) << x << "," << y;
      }
    // The screen's page is left as it was.
    EXPECT_EQ(std::memcmp(lpDib, pageBefore.data(), PAGE_BUFFER_BYTES), 0);
    EXPECT_EQ(std::memcmp(&bmiPage, &infoBefore, sizeof bmiPage), 0);
  }
}

// Whole printer pixels per page pixel: every pixel of the picture is its
// cell's color, so the 1000 blocks leave no seam between them.
TEST_F(PrintRender, BlocksCoverThePictureWithoutSeams) {
  PrintOption = 2;
  for (int32_t yPage : {2000, 3000}) {
    SCOPED_TRACE(yPage);
    const int32_t xPage = yPage * 3 / 4;
    Surface sheet(xPage, yPage, kUntouched);
    HDC printer = hb::gdi::CreateRasterDC(&sheet, 300, 300);
    ASSERT_EQ(RenderAlternate(printer, xPage, yPage), 1);
    DeleteDC(printer);
    const PRINTPLACEMENT at = PlaceBlocks(xPage, yPage);
    ASSERT_GT(at.scale, 2);
    int wrong = 0;
    for (int y = at.top; y < at.top + at.height; ++y)
      for (int x = at.left; x < at.left + at.width; ++x) {
        const uint32_t want = Expected((x - at.left) / at.scale, (y - at.top) / at.scale, 3);
        if (sheet.At(x, y) != want && ++wrong <= 5)
          ADD_FAILURE() << x << "," << y << ": " << std::hex << sheet.At(x, y) << " instead of " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// The corners say which way the page turned: its top-left corner (colored)
// ends at the bottom left of the picture, its top-right corner (uncolored) at
// the top left, its bottom-right corner (colored) at the top right.
TEST_F(PrintRender, TopEdgeEndsOnTheLeft) {
  PrintOption = 0;
  HDC printer = hb::gdi::CreateRasterDC(&sheet_, 300, 300);
  ASSERT_EQ(RenderDefault(printer, kSheetWidth, kSheetHeight), 1);
  DeleteDC(printer);
  const PRINTPLACEMENT at = PlaceDefault(kSheetWidth, kSheetHeight);
  const int inset = 20;  // past the frame
  const int left = at.left + inset, right = at.left + at.width - inset;
  const int top = at.top + inset, bottom = at.top + at.height - inset;
  EXPECT_EQ(sheet_.At(left, bottom), Rgb(kTopLeft));
  EXPECT_EQ(sheet_.At(left, top), kWhite);
  EXPECT_EQ(sheet_.At(right, top), Rgb(kBottomRight));
  EXPECT_EQ(sheet_.At(right, bottom), kWhite);
}

}  // namespace
