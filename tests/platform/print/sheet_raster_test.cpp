// The printer's sheet raster held in packed bands: whatever is drawn comes
// back as drawn, through bands packed away and taken up again, for rows of
// every kind the packing tells apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "print/sheet_raster.h"

namespace {

using hb::print::SheetRaster;

constexpr int kWidth = 90, kHeight = 1000;
constexpr uint32_t kFill = 0xFFFFFF;
// Room for two plain bands only, so that nearly every band change packs one.
constexpr size_t kTwoBands = size_t(kWidth) * SheetRaster::kBandRows * 4 * 2;

// Row y of a picture made of every kind of row: the fill, long runs, the row
// above again, noise, the row above but for its last pixel, one run of
// another color, runs of one pixel up to the edge.
std::vector<uint32_t> PictureRow(int y, int pass) {
  std::vector<uint32_t> row(kWidth, kFill);
  uint32_t seed = uint32_t(y * 7919 + pass * 104729 + 1);
  auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  switch ((y / 3 + pass) % 7) {
    case 0: break;
    case 1:
      for (int x = 0; x < kWidth; ++x) row[size_t(x)] = (x / 20) % 2 ? 0x000000 : 0x3366CC + uint32_t(y % 3);
      break;
    case 2:
      for (int x = 0; x < kWidth; ++x) row[size_t(x)] = x < 45 ? 0x123456 : 0x654321;
      break;
    case 3:
      for (uint32_t& p : row) p = next() & 0xFFFFFF;
      break;
    case 4:
      for (int x = 0; x < kWidth; ++x) row[size_t(x)] = x < 60 ? 0x00AA00 : 0xAA0000;
      if (y % 3 == 2) row.back() = 0x0000AA;
      break;
    case 5: row.assign(kWidth, 0x101010u + uint32_t(pass)); break;
    case 6:
      for (int x = 0; x < kWidth; ++x) row[size_t(x)] = x >= 80 ? uint32_t(x) : 0x777777;
      break;
  }
  return row;
}

void Draw(SheetRaster& sheet, int y, const std::vector<uint32_t>& row) {
  std::copy(row.begin(), row.end(), sheet.Row(y));
}

// The rows that differ from the expected ones, as "y" for the first few.
std::string Mismatches(SheetRaster& sheet, const std::function<std::vector<uint32_t>(int)>& expected,
                       bool readOnly) {
  std::string out;
  int count = 0;
  for (int y = 0; y < kHeight; ++y) {
    const uint32_t* got = readOnly ? sheet.ReadRow(y) : sheet.Row(y);
    const std::vector<uint32_t> want = expected(y);
    if (!std::equal(want.begin(), want.end(), got) && ++count <= 5) out += std::to_string(y) + " ";
  }
  return out;
}

TEST(SheetRaster, EveryRowComesBackAsDrawnThroughBandsPackedAndTakenUpAgain) {
  SheetRaster sheet(kWidth, kHeight, kFill, kTwoBands);
  ASSERT_EQ(sheet.Width(), kWidth);
  ASSERT_EQ(sheet.Height(), kHeight);
  // Untouched, it is the fill.
  EXPECT_EQ(Mismatches(sheet, [](int) { return std::vector<uint32_t>(kWidth, kFill); }, true), "");

  // Top to bottom, then every fifth row again from the bottom up with
  // another picture, then rows taken here and there.
  for (int y = 0; y < kHeight; ++y) Draw(sheet, y, PictureRow(y, 0));
  for (int y = kHeight - 1; y >= 0; y -= 5) Draw(sheet, y, PictureRow(y, 1));
  for (int i = 0; i < 300; ++i) {
    const int y = (i * 337) % kHeight;
    if (y % 5 == 4) continue;  // those belong to the second picture
    Draw(sheet, y, PictureRow(y, 0));
  }
  // And one whole band of one color that is not the fill.
  constexpr int kBand = 10;
  const std::vector<uint32_t> plain(kWidth, 0x202020);
  for (int y = kBand * SheetRaster::kBandRows; y < (kBand + 1) * SheetRaster::kBandRows; ++y) Draw(sheet, y, plain);
  auto expected = [&](int y) {
    if (y / SheetRaster::kBandRows == kBand) return plain;
    return PictureRow(y, (kHeight - 1 - y) % 5 == 0 ? 1 : 0);
  };
  // Read without drawing, twice (nothing read may change what is held), then
  // as rows to draw on.
  EXPECT_EQ(Mismatches(sheet, expected, true), "");
  EXPECT_EQ(Mismatches(sheet, expected, true), "");
  EXPECT_EQ(Mismatches(sheet, expected, false), "");

  // A cleared sheet is the fill again, and takes a new picture.
  sheet.Clear();
  EXPECT_EQ(Mismatches(sheet, [](int) { return std::vector<uint32_t>(kWidth, kFill); }, true), "");
  for (int y = 0; y < kHeight; y += 2) Draw(sheet, y, PictureRow(y, 2));
  EXPECT_EQ(Mismatches(sheet, [](int y) { return y % 2 ? std::vector<uint32_t>(kWidth, kFill) : PictureRow(y, 2); }, true),
            "");
}

// A sheet whose bands all fit keeps them plain, and a last band shorter than
// the others holds its rows too.
TEST(SheetRaster, ASmallSheetAndAShortLastBand) {
  for (int height : {1, 2 * SheetRaster::kBandRows + 3}) {
    SCOPED_TRACE(height);
    SheetRaster sheet(kWidth, height, kFill, kTwoBands);
    for (int y = 0; y < height; ++y) Draw(sheet, y, PictureRow(y, 3));
    for (int pass = 0; pass < 2; ++pass)
      for (int y = 0; y < height; ++y) {
        const std::vector<uint32_t> want = PictureRow(y, 3);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), sheet.ReadRow(y))) << y;
      }
  }
}

}  // namespace
