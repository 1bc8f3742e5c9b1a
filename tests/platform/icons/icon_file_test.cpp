/*
 * Checks how icon and cursor files are decoded into a size, a hot spot and ARGB pixels with the
 * top row first. A test describes a picture through colour and mask functions, lets the fixture
 * write it as a file in memory, decodes that and compares the pixels with values worked out by
 * hand. The refusal test damages one good file in several ways. Its byte positions rely on a 6
 * byte header and a single 16 byte directory entry, so the image begins at byte 22.
 */
#include "icons/icon_file.h"

#include <gtest/gtest.h>

#include "icon_fixtures.h"

using hb::icons::DecodeIconFile;
using hb::icons::IconFileKind;

namespace {

// An empty result means the file was refused. A wanted size of 0 asks for the largest image.
std::optional<hb::backend::CursorImage> Decode(const std::vector<unsigned char>& file, IconFileKind kind,
                                               int wanted = 0) {
  return DecodeIconFile(file.data(), file.size(), kind, wanted);
}

TEST(IconFile, ThirtyTwoBitCursorKeepsAlphaRowOrderAndHotSpot) {
  // Width and height differ so that mixing them up would show.
  fixtures::Image im{.width = 8, .height = 4, .bpp = 32, .hotX = 5, .hotY = 3};
  // Each pixel says where it is, so a flipped or shifted row shows.
  im.colour = [](int x, int y) { return uint32_t(0x80000000u | uint32_t(y) << 16 | uint32_t(x) << 8 | 0x11); };
  auto cursor = Decode(fixtures::IconFile(2, {im}), IconFileKind::Cursor);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->width, 8);
  EXPECT_EQ(cursor->height, 4);
  EXPECT_EQ(cursor->hotX, 5);
  EXPECT_EQ(cursor->hotY, 3);
  EXPECT_EQ(cursor->argb[0], 0x80000011u);
  // Index 3 * 8 + 6 is the pixel (6, 3): alpha 80, row 03, column 06, then the constant 11. The
  // half alpha must come through unchanged.
  EXPECT_EQ(cursor->argb[size_t(3 * 8 + 6)], 0x80030611u);
}

TEST(IconFile, MonochromeCursorTakesTransparencyFromItsMask) {
  // Columns: black, white, screen (transparent), inverted screen.
  fixtures::Image im{.width = 4, .height = 2, .bpp = 1, .hotX = 1, .hotY = 1};
  // Colour is 0, 1, 0, 1 and mask 0, 0, 1, 1 across the columns. ARGB cannot express the inverted
  // screen of the last column, so opaque black is expected for it.
  im.colour = [](int x, int) { return uint32_t(x == 1 || x == 3); };
  im.mask = [](int x, int) { return x >= 2; };
  auto cursor = Decode(fixtures::IconFile(2, {im}), IconFileKind::Cursor);
  ASSERT_TRUE(cursor);
  // Skips the first four pixels to compare the second row.
  std::vector<uint32_t> row(cursor->argb.begin() + 4, cursor->argb.end());
  EXPECT_EQ(row, (std::vector<uint32_t>{0xFF000000u, 0xFFFFFFFFu, 0x00000000u, 0xFF000000u}));
}

TEST(IconFile, ThirtyTwoBitImageWithoutAlphaUsesTheMask) {
  fixtures::Image im{.width = 2, .height = 1, .bpp = 32};
  // Both alpha bytes are 0, which taken literally would hide the whole picture. The mask decides
  // instead: the first pixel becomes 0xFF336699, the second stays clear.
  im.colour = [](int x, int) { return x == 0 ? 0x00336699u : 0u; };
  im.mask = [](int x, int) { return x == 1; };
  auto icon = Decode(fixtures::IconFile(1, {im}), IconFileKind::Icon);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->argb, (std::vector<uint32_t>{0xFF336699u, 0u}));
}

TEST(IconFile, PicksTheImageNearestTheWantedSize) {
  auto image = [](int size, uint32_t colour) {
    fixtures::Image im{.width = size, .height = size, .bpp = 32};
    im.colour = [colour](int, int) { return colour; };
    return im;
  };
  // The sizes are out of order, so choosing by position fails. A wanted 20 is 4 away from 16 and
  // 12 away from 32, so 16 wins.
  auto file = fixtures::IconFile(1, {image(16, 0xFF0000FFu), image(48, 0xFF00FF00u), image(32, 0xFFFF0000u)});
  struct Case {
    int wanted, width;
    uint32_t colour;
  } cases[] = {{32, 32, 0xFFFF0000u}, {20, 16, 0xFF0000FFu}, {0, 48, 0xFF00FF00u}};
  for (const Case& c : cases) {
    auto icon = Decode(file, IconFileKind::Icon, c.wanted);
    ASSERT_TRUE(icon) << c.wanted;
    EXPECT_EQ(icon->width, c.width) << c.wanted;
    EXPECT_EQ(icon->argb[0], c.colour) << c.wanted;
  }
}

TEST(IconFile, RefusesWhatIsNotAReadableFile) {
  fixtures::Image im{.width = 4, .height = 4, .bpp = 32};
  im.colour = [](int, int) { return 0xFF000000u; };
  const auto good = fixtures::IconFile(2, {im});
  auto truncated = good;
  // The image takes 40 + 64 + 16 = 120 bytes, so losing 20 removes the mask and the last 4 colour
  // bytes.
  truncated.resize(good.size() - 20);
  auto noImages = good;
  noImages[4] = 0;
  auto badOffset = good;
  // Changes the low byte of the image offset from 22 to 240, beyond the 142 bytes of the file.
  badOffset[6 + 12] = 0xF0;
  auto png = good;
  png[22] = 0x89;  // a PNG image instead of a bitmap header
  auto compressed = good;
  compressed[22 + 16] = 1;  // BI_RLE8
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    IconFileKind kind;
  } cases[] = {{"truncated", truncated, IconFileKind::Cursor}, {"no images", noImages, IconFileKind::Cursor},
               {"offset past the end", badOffset, IconFileKind::Cursor}, {"png image", png, IconFileKind::Cursor},
               {"compressed bitmap", compressed, IconFileKind::Cursor}, {"icon asked of a cursor file", good, IconFileKind::Icon},
               {"empty", {}, IconFileKind::Cursor}};
  for (const Case& c : cases) EXPECT_FALSE(Decode(c.bytes, c.kind)) << c.what;
}

}  // namespace
