// Block transfers: raster operations, monochrome and color conversions,
// stretching and mirroring, clipping to the source and destination.
#include "platform/gdi/gdi_fixture.h"

namespace hb::gdi::testing {
namespace {

// With every channel of pattern 0xF0, source 0xCC and destination 0xAA, each
// bit position holds one of the eight combinations, so a ternary operation's
// result is its own index byte.
TEST(BitBlt, EveryRasterOperationFollowsItsIndexByte) {
  // The index byte is bits 16 to 23 of the code, so 0x00B8074A gives 0xB8. SRCAND is 0xCC & 0xAA =
  // 0x88, and PATINVERT is 0xF0 ^ 0xAA = 0x5A. The last three codes are written as numbers.
  struct Case { DWORD rop; BYTE index; } cases[] = {
      {SRCCOPY, 0xCC},   {SRCPAINT, 0xEE},   {SRCAND, 0x88},    {SRCINVERT, 0x66},
      {SRCERASE, 0x44},  {NOTSRCCOPY, 0x33}, {NOTSRCERASE, 0x11}, {MERGECOPY, 0xC0},
      {MERGEPAINT, 0xBB}, {PATCOPY, 0xF0},   {PATPAINT, 0xFB},  {PATINVERT, 0x5A},
      {DSTINVERT, 0x55}, {BLACKNESS, 0x00},  {WHITENESS, 0xFF}, {0x00B8074A, 0xB8},
      {0x001D0000, 0x1D}, {0x00E20746, 0xE2},
  };
  Canvas src(1, 1, RGB(0xCC, 0xCC, 0xCC));
  for (const Case& c : cases) {
    // A new destination for each case, because the operation overwrites the 0xAA it needs as
    // input.
    Canvas dst(1, 1, RGB(0xAA, 0xAA, 0xAA));
    HBRUSH brush = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
    HGDIOBJ old = SelectObject(dst.dc, brush);
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop));
    EXPECT_EQ(dst.At(0, 0), RGB(c.index, c.index, c.index)) << std::hex << c.rop;
    // The brush has to leave the DC before it is deleted.
    SelectObject(dst.dc, old);
    DeleteObject(brush);
  }
}

TEST(BitBlt, PatBltRefusesOperationsThatReadTheSource) {
  Canvas c(1, 1, kRed);
  EXPECT_FALSE(PatBlt(c.dc, 0, 0, 1, 1, SRCCOPY));
  EXPECT_TRUE(PatBlt(c.dc, 0, 0, 1, 1, DSTINVERT));
  // Cyan is the inverse of red, so this also shows that the refused SRCCOPY left the pixel alone.
  EXPECT_EQ(c.At(0, 0), RGB(0, 255, 255));
}

TEST(BitBlt, MonochromeSourceTakesTextAndBackgroundColors) {
  HDC mono = CreateCompatibleDC(nullptr);
  const BYTE bits[] = {0xA0, 0};  // 1 0 1 0, rows padded to 16 bits
  HBITMAP bm = CreateBitmap(4, 1, 1, 1, bits);
  HGDIOBJ old = SelectObject(mono, bm);
  Canvas dst(4, 1);
  // The colors are set on the destination DC, not on the monochrome one that holds the bits.
  SetTextColor(dst.dc, kRed);   // 0 bits
  SetBkColor(dst.dc, kBlue);    // 1 bits
  BitBlt(dst.dc, 0, 0, 4, 1, mono, 0, 0, SRCCOPY);
  // The highest bit is the leftmost pixel: 0xA0 starts 1 0 1 0, so the row begins with the
  // background color.
  EXPECT_EQ(dst.Picture({{kRed, '0'}, {kBlue, '1'}})[0], "1010");
  SelectObject(mono, old);
  DeleteDC(mono);
  DeleteObject(bm);
}

TEST(BitBlt, ColorSourceBecomesMonochromeByItsBackgroundColor) {
  Canvas src(3, 1, kGreen);
  SetPixel(src.dc, 1, 0, kRed);
  // Here the source DC's background color decides: pixels equal to it become white, and others
  // black.
  SetBkColor(src.dc, kGreen);
  HDC mono = CreateCompatibleDC(nullptr);
  // A new memory DC holds a monochrome bitmap of one pixel, so a bitmap compatible with it is
  // monochrome too. This must come before another bitmap is selected.
  HBITMAP bm = CreateCompatibleBitmap(mono, 3, 1);
  HGDIOBJ old = SelectObject(mono, bm);
  BitBlt(mono, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(mono, 1, 0), kBlack);
  EXPECT_EQ(GetPixel(mono, 2, 0), kWhite);
  SelectObject(mono, old);
  DeleteDC(mono);
  DeleteObject(bm);
}

TEST(BitBlt, CopiesOnlyWhatLiesInsideSourceAndDestination) {
  Canvas src(2, 2, kRed);
  Canvas dst(4, 4, kBlack);
  // Half of the source rectangle lies left of the source bitmap.
  BitBlt(dst.dc, 1, 1, 4, 2, src.dc, -1, 0, SRCCOPY);
  // Destination columns 1 to 4 ask for source columns -1 to 2. Only source columns 0 and 1 exist,
  // and they land in columns 2 and 3; column 1 keeps its black.
  EXPECT_EQ(dst.Picture({{kRed, 'r'}, {kBlack, '.'}}),
            (std::vector<std::string>{"....", "..rr", "..rr", "...."}));
}

TEST(BitBlt, OverlappingCopyWithinOneBitmap) {
  Canvas c(4, 1);
  SetPixel(c.dc, 0, 0, kRed);
  SetPixel(c.dc, 1, 0, kGreen);
  // Source columns 0 to 2 go to 1 to 3. A plain copy from left to right would read the red it had
  // just written and give "rrrr".
  BitBlt(c.dc, 1, 0, 3, 1, c.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(c.Picture({{kRed, 'r'}, {kGreen, 'g'}, {kBlack, '.'}})[0], "rrg.");
}

TEST(StretchBlt, NegativeExtentsMirrorAndWholeFactorsRepeat) {
  Canvas src(3, 1);
  SetPixel(src.dc, 0, 0, kRed);
  SetPixel(src.dc, 1, 0, kGreen);
  SetPixel(src.dc, 2, 0, kBlue);
  const std::vector<std::pair<COLORREF, char>> legend{{kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}, {kBlack, '.'}};
  // A negative width runs left from its start: x = 3 with w = -3 covers columns 2, 1 and 0, and
  // the same holds for the source. The last case takes two pixels from source column 1, so the red
  // one is left out.
  struct Case { int x, w, sx, sw; const char* row; } cases[] = {
      {0, 3, 0, 3, "rgb..."},
      {3, -3, 0, 3, "bgr..."},   // destination extends left of x = 3
      {0, 3, 3, -3, "bgr..."},   // source mirrored instead
      {6, -3, 3, -3, "...rgb"},  // both mirrored: upright again
      {0, 6, 0, 3, "rrggbb"},
      {0, 2, 1, 2, "gb...."},
  };
  for (const Case& c : cases) {
    Canvas dst(6, 1);
    // COLORONCOLOR drops surplus pixels instead of combining them.
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    StretchBlt(dst.dc, c.x, 0, c.w, 1, src.dc, c.sx, 0, c.sw, 1, SRCCOPY);
    EXPECT_EQ(dst.Picture(legend)[0], c.row) << c.x << " " << c.w << " " << c.sx << " " << c.sw;
  }
}

TEST(StretchBlt, VerticalMirrorAndShrink) {
  Canvas src(1, 4);
  SetPixel(src.dc, 0, 0, kRed);
  SetPixel(src.dc, 0, 2, kBlue);
  Canvas dst(1, 2);
  // Height -2 from y = 2 covers rows 1 and 0, so the picture is turned over. Four source rows go
  // into two, and the first of each pair, red in row 0 and blue in row 2, is the one expected.
  StretchBlt(dst.dc, 0, 2, 1, -2, src.dc, 0, 0, 1, 4, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), kBlue);
  EXPECT_EQ(dst.At(0, 1), kRed);
}

TEST(PatBlt, MonochromePatternBrushTilesFromTheBrushOrigin) {
  const WORD rows[8] = {0x5500, 0xAA00, 0x5500, 0xAA00, 0x5500, 0xAA00, 0x5500, 0xAA00};
  BYTE bits[16];
  // Bitmap rows are padded to 16 bits, and the pattern byte has to come first in memory. Copying
  // the words directly on a little-endian machine would put the zero byte first.
  for (int i = 0; i < 8; ++i) bits[2 * i] = BYTE(rows[i] >> 8), bits[2 * i + 1] = 0;
  HBITMAP checker = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH brush = CreatePatternBrush(checker);
  DeleteObject(checker);  // the brush keeps its own copy
  // Ten columns are two more than the pattern has, so columns 8 and 9 show it starting again.
  Canvas c(10, 2);
  SetTextColor(c.dc, kRed);
  SetBkColor(c.dc, kBlue);
  HGDIOBJ old = SelectObject(c.dc, brush);
  PatBlt(c.dc, 0, 0, 10, 2, PATCOPY);
  // Bits of 0 take the text color and bits of 1 the background color. 0x55 is 01010101, so the top
  // row starts with red, and 0xAA gives the opposite row.
  EXPECT_EQ(c.Picture({{kRed, '0'}, {kBlue, '1'}}),
            (std::vector<std::string>{"0101010101", "1010101010"}));
  SelectObject(c.dc, old);
  DeleteObject(brush);
}

}  // namespace
}  // namespace hb::gdi::testing
