// Bitmaps loaded from embedded BITMAP resources (packed DIBs).
#include <cstring>

#include "kernel/resources.h"
#include "platform/gdi/gdi_fixture.h"

namespace hb::gdi::testing {
namespace {

// A packed DIB: header, color table, bits.
std::vector<unsigned char> Packed(int w, int h, int bpp, const std::vector<RGBQUAD>& colors,
                                  const std::vector<unsigned char>& bits) {
  // The sign of h goes straight into biHeight, so a negative one makes a top-down DIB. biClrUsed
  // is the number of colors given, 0 for the 24-bit DIB.
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), w, h, 1, WORD(bpp), BI_RGB, DWORD(bits.size()), 0, 0,
                          DWORD(colors.size()), 0};
  std::vector<unsigned char> out(sizeof header + colors.size() * 4 + bits.size());
  std::memcpy(out.data(), &header, sizeof header);
  // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
  if (!colors.empty()) std::memcpy(out.data() + sizeof header, colors.data(), colors.size() * 4);
  std::memcpy(out.data() + sizeof header + colors.size() * 4, bits.data(), bits.size());
  return out;
}

// 2 x 2, 8 bits, bottom-up: bottom row (blue, red), top row (green, white).
const std::vector<unsigned char> kEight = Packed(
    2, 2, 8, {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}},
    {2, 0, 0, 0, 1, 3, 0, 0});
// 2 x 1, 24 bits, top-down: red, blue.
const std::vector<unsigned char> kTrue = Packed(2, -1, 24, {}, {0, 0, 255, 255, 0, 0, 0, 0});

// Must stay below kEight and kTrue, as it takes pointers into their storage while it is
// initialized. An entry goes by name or by number. Broken offers 30 bytes, fewer than the 40 of
// the header alone.
const hb::kernel::ResourceEntry kEntries[] = {
    {"BITMAP", "Eight", 0, kEight.data(), kEight.size()},
    {"BITMAP", nullptr, 7, kTrue.data(), kTrue.size()},
    {"BITMAP", "Broken", 0, kEight.data(), 30},
};

class LoadBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override { hb::kernel::InstallResources({kEntries, std::size(kEntries)}); }
};

TEST_F(LoadBitmapTest, EightBitDibWithColorTable) {
  HBITMAP bm = LoadBitmapA(nullptr, "Eight");
  ASSERT_NE(bm, nullptr);
  BITMAP info{};
  GetObjectA(bm, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(info.bmBitsPixel, 8);  // the depth it was stored at
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  // Rows are padded to 4 bytes and run bottom-up, so the top row is the second group, indexes 1
  // and 3: green and white.
  EXPECT_EQ(GetPixel(dc, 0, 0), kGreen);
  EXPECT_EQ(GetPixel(dc, 1, 0), kWhite);
  EXPECT_EQ(GetPixel(dc, 0, 1), kBlue);
  EXPECT_EQ(GetPixel(dc, 1, 1), kRed);

  // Read back at 8 bits, it comes with its own colors.
  DibHeader dib(2, 2, 8);
  BYTE bits[8] = {};
  EXPECT_EQ(GetDIBits(dc, bm, 0, 2, bits, reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS), 2);
  // The first byte is the bottom left pixel, index 2. The top row starts at byte 4, so byte 5 is
  // its right pixel, index 3.
  EXPECT_EQ(bits[0], 2);
  EXPECT_EQ(bits[5], 3);
  EXPECT_EQ(dib.colors[1].rgbGreen, 255);
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(bm));
}

TEST_F(LoadBitmapTest, TrueColorTopDownDibByNumber) {
  // The number travels in the name pointer and finds the entry with a null name and number 7.
  HBITMAP bm = LoadBitmapA(nullptr, MAKEINTRESOURCEA(7));
  ASSERT_NE(bm, nullptr);
  BITMAP info{};
  GetObjectA(bm, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 24);
  // The stored height is -1; the bitmap reports it without the sign.
  EXPECT_EQ(info.bmHeight, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  // Pixels are stored blue byte first, so 0, 0, 255 is red.
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 1, 0), kBlue);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bm);
}

TEST_F(LoadBitmapTest, MissingOrTruncatedResourcesGiveNull) {
  EXPECT_EQ(LoadBitmapA(nullptr, "Nothing"), nullptr);
  EXPECT_EQ(LoadBitmapA(nullptr, "Broken"), nullptr);
}

}  // namespace
}  // namespace hb::gdi::testing
