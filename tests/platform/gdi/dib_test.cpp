// Device-independent bitmaps onto devices and back: depths, orientation, the
// lower-left source origin of bottom-up DIBs, banding.
#include <algorithm>

#include "platform/gdi/gdi_fixture.h"

namespace hb::gdi::testing {
namespace {

// A DIB of the given depth from rows of colors listed top row first; indexed
// depths take each color's position in `table`.
struct Dib {
  DibHeader info;
  std::vector<BYTE> bits;

  Dib(int bpp, const std::vector<std::vector<COLORREF>>& rowsTopDown, std::vector<COLORREF> table,
      bool topDown)
      : info(int(rowsTopDown[0].size()), topDown ? -int(rowsTopDown.size()) : int(rowsTopDown.size()),
             bpp, table) {
    const int w = int(rowsTopDown[0].size()), h = int(rowsTopDown.size());
    const size_t stride = (size_t(w) * bpp + 31) / 32 * 4;
    bits.assign(stride * h, 0);
    for (int y = 0; y < h; ++y) {
      BYTE* row = bits.data() + stride * size_t(topDown ? y : h - 1 - y);
      for (int x = 0; x < w; ++x) {
        COLORREF c = rowsTopDown[size_t(y)][size_t(x)];
        int index = int(std::find(table.begin(), table.end(), c) - table.begin());
        switch (bpp) {
          case 1: row[x / 8] |= BYTE(index << (7 - x % 8)); break;
          case 4: row[x / 2] |= BYTE(index << (x % 2 ? 0 : 4)); break;
          case 8: row[x] = BYTE(index); break;
          case 24:
          case 32: {
            BYTE* p = row + size_t(x) * (bpp / 8);
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
          }
        }
      }
    }
  }
};

const std::vector<std::pair<COLORREF, char>> kLegend{
    {kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}, {kWhite, 'w'}, {kBlack, '.'}};

TEST(StretchDIBits, EveryDepthInBothOrientations) {
  for (int bpp : {1, 4, 8, 24, 32}) {
    for (bool topDown : {false, true}) {
      const std::vector<COLORREF> table =
          bpp == 1 ? std::vector<COLORREF>{kRed, kBlue} : std::vector<COLORREF>{kRed, kGreen, kBlue, kWhite};
      const std::vector<std::vector<COLORREF>> rows =
          bpp == 1 ? std::vector<std::vector<COLORREF>>{{kRed, kBlue, kRed}, {kBlue, kBlue, kRed}}
                   : std::vector<std::vector<COLORREF>>{{kRed, kGreen, kBlue}, {kWhite, kBlue, kRed}};
      Dib dib(bpp, rows, bpp <= 8 ? table : std::vector<COLORREF>{}, topDown);
      Canvas c(3, 2);
      EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 3, 2, 0, 0, 3, 2, dib.bits.data(), dib.info.info(),
                              DIB_RGB_COLORS, SRCCOPY), 2);
      std::vector<std::string> expected = bpp == 1 ? std::vector<std::string>{"rbr", "bbr"}
                                                   : std::vector<std::string>{"rgb", "wbr"};
      EXPECT_EQ(c.Picture(kLegend), expected) << bpp << (topDown ? " top-down" : " bottom-up");
    }
  }
}

// One column of four rows, top to bottom: red, green, blue, white.
const std::vector<std::vector<COLORREF>> kColumn{{kRed}, {kGreen}, {kBlue}, {kWhite}};
const std::vector<COLORREF> kTable{kRed, kGreen, kBlue, kWhite};

std::string ColumnOf(const Canvas& c) {
  std::string s;
  for (auto& row : c.Picture(kLegend)) s += row;
  return s;
}

TEST(StretchDIBits, SourceRectangleCountsFromTheLowerLeftOfBottomUpDibs) {
  for (bool topDown : {false, true}) {
    Dib dib(8, kColumn, kTable, topDown);
    Canvas c(1, 4);
    StretchDIBits(c.dc, 0, 0, 1, 2, 0, 0, 1, 2, dib.bits.data(), dib.info.info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(ColumnOf(c), topDown ? "rg.." : "bw..");
  }
}

TEST(StretchDIBits, StretchesAndMirrors) {
  Dib dib(8, {{kRed, kGreen}}, kTable, false);
  Canvas c(4, 2);
  StretchDIBits(c.dc, 4, 0, -4, 1, 0, 0, 2, 1, dib.bits.data(), dib.info.info(), DIB_RGB_COLORS, SRCCOPY);
  StretchDIBits(c.dc, 0, 1, 4, 1, 0, 0, 2, 1, dib.bits.data(), dib.info.info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(c.Picture(kLegend), (std::vector<std::string>{"ggrr", "rrgg"}));
}

TEST(StretchDIBits, RefusesPaletteIndexColorsAndCompressedBits) {
  Dib dib(8, kColumn, kTable, false);
  Canvas c(1, 1);
  EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 1, 1, 0, 0, 1, 1, dib.bits.data(), dib.info.info(), DIB_PAL_COLORS, SRCCOPY), 0);
  dib.info.header.biCompression = BI_RLE8;
  EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 1, 1, 0, 0, 1, 1, dib.bits.data(), dib.info.info(), DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(SetDIBitsToDevice, OriginsAndBandsOfBottomUpDibs) {
  Dib dib(8, kColumn, kTable, false);  // scan lines from the bottom: white, blue, green, red
  const size_t stride = 4;
  struct Case {
    int h, ySrc;
    UINT start, lines;
    const char* column;
    int result;
  } cases[] = {
      {4, 0, 0, 4, "rgbw", 4},
      {2, 2, 0, 4, "rg..", 4},  // the upper half: scan lines 2 and 3
      {2, 0, 0, 2, "bw..", 2},  // the lower half from a band of its two lines
      {4, 0, 0, 2, "..bw", 2},  // a band of the bottom lines lands at the bottom
      {4, 0, 2, 2, "rg..", 2},  // the band of the top lines at the top
      {4, 0, 3, 9, "r...", 1},  // a band running past the DIB is cut short
  };
  for (const Case& k : cases) {
    Canvas c(1, 4);
    const BYTE* band = dib.bits.data() + stride * k.start;
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 1, DWORD(k.h), 0, k.ySrc, k.start, k.lines, band,
                                dib.info.info(), DIB_RGB_COLORS), k.result);
    EXPECT_EQ(ColumnOf(c), k.column) << k.h << " " << k.ySrc << " " << k.start << " " << k.lines;
  }
}

TEST(SetDIBitsToDevice, TopDownDibsCountFromTheTop) {
  Dib dib(8, kColumn, kTable, true);
  Canvas c(1, 4);
  SetDIBitsToDevice(c.dc, 0, 1, 1, 2, 0, 1, 0, 4, dib.bits.data(), dib.info.info(), DIB_RGB_COLORS);
  EXPECT_EQ(ColumnOf(c), ".gb.");
}

TEST(GetDIBits, ReadsBackAtTheRequestedDepthAndOrientation) {
  Canvas c(2, 2);
  SetPixel(c.dc, 0, 0, kRed);
  SetPixel(c.dc, 1, 1, kBlue);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));  // reading needs only the DC
  DibHeader info(0, 0, 0);
  ASSERT_NE(GetDIBits(c.dc, c.bitmap, 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 0);
  EXPECT_EQ(info.header.biWidth, 2);
  EXPECT_EQ(info.header.biBitCount, 32);

  info.header.biBitCount = 24;
  BYTE bits[16] = {};
  EXPECT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  // Bottom-up: the first row is the bitmap's bottom row, blue at x = 1.
  EXPECT_EQ(bits[3], 255);   // blue byte of pixel (1, bottom)
  EXPECT_EQ(bits[8 + 2], 255);  // red byte of pixel (0, top), rows padded to 8 bytes
  info.header.biHeight = -2;
  EXPECT_EQ(GetDIBits(c.dc, c.bitmap, 0, 1, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 1);
  EXPECT_EQ(bits[2], 255);   // top-down: the top row first
}

}  // namespace
}  // namespace hb::gdi::testing
