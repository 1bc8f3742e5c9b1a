// Bitmaps kept as PNG files: each kind of bitmap the writer takes, read back
// with cairo's own PNG reader pixel by pixel, and the failures it reports.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hb_image.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;

struct Dib {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};
};

// The picture in the file as 0xRRGGBB, top row first; empty when it is not a PNG.
std::vector<uint32_t> ReadPng(const fs::path& path, int* width, int* height) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  std::vector<uint32_t> pixels;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    *width = cairo_image_surface_get_width(s);
    *height = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < *height; ++y)
      for (int x = 0; x < *width; ++x) {
        uint32_t p;
        std::memcpy(&p, data + y * cairo_image_surface_get_stride(s) + x * 4, 4);
        pixels.push_back(p & 0xFFFFFF);
      }
  }
  cairo_surface_destroy(s);
  return pixels;
}

class PngFile : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("hb-png-" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

// A 3 x 2 picture, (x + 3y) naming each pixel's color, written in every
// layout the writer takes: all of them read back as the same picture.
TEST_F(PngFile, EveryLayoutReadsBackAsThePictureItHolds) {
  const uint32_t want[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0xFFFFFF, 0x000000};
  struct Layout {
    int bits;
    bool topDown;
    DWORD clrUsed;
  } layouts[] = {{8, false, 0}, {8, true, 6}, {24, false, 0}, {24, true, 0}, {32, false, 0}};
  for (const Layout& l : layouts) {
    Dib dib;
    dib.header.biSize = sizeof dib.header;
    dib.header.biWidth = 3;
    dib.header.biHeight = l.topDown ? -2 : 2;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = WORD(l.bits);
    dib.header.biCompression = BI_RGB;
    dib.header.biClrUsed = l.clrUsed;
    const size_t stride = (3 * size_t(l.bits) + 31) / 32 * 4;
    std::vector<BYTE> bits(stride * 2, 0xEE);  // padding that must not show
    for (int i = 0; i < 6; ++i) {
      const uint32_t c = want[i];
      const int x = i % 3, y = i / 3, row = l.topDown ? y : 1 - y;
      if (l.bits == 8) {
        dib.colors[i] = RGBQUAD{BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0};
        bits[size_t(row) * stride + size_t(x)] = BYTE(i);
      } else {
        BYTE* p = &bits[size_t(row) * stride + size_t(x) * size_t(l.bits / 8)];
        p[0] = BYTE(c), p[1] = BYTE(c >> 8), p[2] = BYTE(c >> 16);
      }
    }
    const fs::path file = dir / "picture.png";
    ASSERT_TRUE(hb::WriteDibAsPng(file.c_str(), reinterpret_cast<BITMAPINFO*>(&dib), bits.data())) << l.bits;
    int w = 0, h = 0;
    const std::vector<uint32_t> got = ReadPng(file, &w, &h);
    ASSERT_EQ(w, 3) << l.bits << (l.topDown ? " top-down" : "");
    ASSERT_EQ(h, 2);
    EXPECT_EQ(got, std::vector<uint32_t>(want, want + 6)) << l.bits << (l.topDown ? " top-down" : "");
  }
}

TEST_F(PngFile, FailuresAreReportedAndLeaveNoFile) {
  Dib dib;
  dib.header.biSize = sizeof dib.header;
  dib.header.biWidth = 2;
  dib.header.biHeight = 1;
  dib.header.biPlanes = 1;
  dib.header.biBitCount = 8;
  dib.header.biClrUsed = 2;
  BYTE bits[4] = {0, 1, 0, 0};
  const auto* info = reinterpret_cast<BITMAPINFO*>(&dib);

  // No folder to put it in.
  const fs::path nowhere = dir / "missing" / "picture.png";
  EXPECT_FALSE(hb::WriteDibAsPng(nowhere.c_str(), info, bits));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

  // Bitmaps of kinds it does not take: an index past the color table, 1 bit,
  // compressed.
  const fs::path file = dir / "picture.png";
  bits[1] = 2;
  EXPECT_FALSE(hb::WriteDibAsPng(file.c_str(), info, bits));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  bits[1] = 1;
  dib.header.biBitCount = 1;
  EXPECT_FALSE(hb::WriteDibAsPng(file.c_str(), info, bits));
  dib.header.biBitCount = 8;
  dib.header.biCompression = BI_RLE8;
  EXPECT_FALSE(hb::WriteDibAsPng(file.c_str(), info, bits));
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
