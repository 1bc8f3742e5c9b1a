// The six delivered coloring pages, read from the build's data folder through
// the program's own page reader and filled with the program's own fill: each
// is line art the reader takes, with enough areas, none too small to hit, an
// outside in one piece, lines that hold every fill, and lines of a pen's width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "support/app/app_support.h"
#include "page/buffers.h"
#include "page/fill.h"
#include "page/page_image.h"
#include "page/palette.h"

namespace {

constexpr int W = PAGE_WIDTH, H = PAGE_HEIGHT;

// Areas as the fill sees them: background pixels joined through their four
// neighbours. `label` is -1 on line pixels; pixel (x, y) counts y from the top.
struct Areas {
  std::vector<int> label;
  std::vector<int> size;
  std::vector<int> first;  // the first pixel of each area in reading order
  int at(int x, int y) const { return label[size_t(y) * W + size_t(x)]; }
};

BYTE PixelOf(const BYTE* dib, int x, int y) { return dib[size_t(H - 1 - y) * W + size_t(x)]; }

Areas FindAreas(const BYTE* dib) {
  Areas a;
  a.label.assign(size_t(W) * H, -1);
  std::queue<int> q;
  for (int start = 0; start < W * H; ++start) {
    if (PixelOf(dib, start % W, start / W) == PAL_LINE || a.label[size_t(start)] >= 0) continue;
    const int id = int(a.size.size());
    a.size.push_back(0);
    a.first.push_back(start);
    a.label[size_t(start)] = id;
    q.push(start);
    while (!q.empty()) {
      const int i = q.front();
      q.pop();
      ++a.size[size_t(id)];
      const int x = i % W, y = i / W;
      const int next[4][2] = {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= W || n[1] >= H) continue;
        const int j = n[1] * W + n[0];
        if (PixelOf(dib, n[0], n[1]) != PAL_LINE && a.label[size_t(j)] < 0) {
          a.label[size_t(j)] = id;
          q.push(j);
        }
      }
    }
  }
  return a;
}

std::string Where(int pixel) { return std::to_string(pixel % W) + "," + std::to_string(pixel / W); }

uint32_t Le32(const std::vector<unsigned char>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<unsigned char>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

class DeliveredPage : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_EQ(AllocPageBuffers(), 1);
    InitPalette();
    const std::filesystem::path delivered = std::filesystem::path(HB_BINARY_DIR) / "data" / GetParam();
    ASSERT_TRUE(std::filesystem::exists(delivered)) << delivered;
    // loaded by its own name from the current folder, as the program does
    std::filesystem::copy_file(delivered, dir_.path() / GetParam());
    ASSERT_EQ(LoadPage(GetParam()), 1);
  }
  void TearDown() override {
    FreeLocked(lpDib);
    FreeLocked(lpDibClear);
    FreeLocked(lpDibPrint);
    lpDib = lpDibClear = lpDibPrint = nullptr;
    for (const std::string& box : answerer_.Boxes()) ADD_FAILURE() << "unexpected message box: " << box;
  }

  hb::backend::HeadlessBackend& ui_ = apptest::InstallHeadless();
  apptest::BoxAnswerer answerer_{ui_};
  apptest::TempDir dir_;
};

TEST_P(DeliveredPage, IsOneBitLineArtThatTheReaderTakes) {
  const std::vector<unsigned char> file = apptest::ReadFile(GetParam());
  const size_t rowBytes = (W + 31) / 32 * 4;
  ASSERT_EQ(file.size(), 62 + rowBytes * H);
  EXPECT_EQ(file[0], 'C');
  EXPECT_EQ(file[1], 'O');
  EXPECT_EQ(Le16(file, 6), 0) << "line art as drawn is not marked cleared";
  EXPECT_EQ(Le32(file, 10), 62u);
  EXPECT_EQ(Le32(file, 14), 40u);
  EXPECT_EQ(Le32(file, 18), uint32_t(W));
  EXPECT_EQ(Le32(file, 22), uint32_t(H)) << "positive: bottom row first";
  EXPECT_EQ(Le16(file, 26), 1);
  EXPECT_EQ(Le16(file, 28), 1);
  EXPECT_EQ(Le32(file, 30), 0u);
  // what the reader made of it: an 8-bit page of line and uncolored pixels only
  EXPECT_EQ(bmiPage.bmiHeader.biBitCount, 8);
  EXPECT_EQ(bmiPage.bmiHeader.biWidth, W);
  EXPECT_EQ(bmiPage.bmiHeader.biHeight, H);
  const size_t lines = size_t(std::count(lpDib, lpDib + PAGE_BUFFER_BYTES, BYTE(PAL_LINE)));
  const size_t blank = size_t(std::count(lpDib, lpDib + PAGE_BUFFER_BYTES, BYTE(PAL_UNCOLORED)));
  EXPECT_EQ(lines + blank, size_t(PAGE_BUFFER_BYTES));
  // line art, not a blank or a black page: lines take a small part of it
  EXPECT_GT(lines, PAGE_BUFFER_BYTES / 50);
  EXPECT_LT(lines, PAGE_BUFFER_BYTES / 4);
}

TEST_P(DeliveredPage, HasEnoughAreasAndNoneTooSmallToHit) {
  const Areas a = FindAreas(lpDib);
  EXPECT_GE(a.size.size(), 25u);
  for (size_t id = 0; id < a.size.size(); ++id)
    EXPECT_GE(a.size[id], 40) << "the area at " << Where(a.first[id]);
}

// The outside of the picture is the sky above the horizon and the ground below
// it. Only the horizon runs off the page: the whole top edge is one area, the
// whole bottom edge another, and no area but these two reaches the border, so
// nothing of the picture is cut open by the edge of the page.
TEST_P(DeliveredPage, OutsideIsOneSkyAndOneGround) {
  const Areas a = FindAreas(lpDib);
  const int sky = a.at(0, 0), ground = a.at(0, H - 1);
  ASSERT_GE(sky, 0);
  ASSERT_GE(ground, 0);
  EXPECT_NE(sky, ground) << "the horizon has a gap";
  // every area met along the border other than the one that belongs there
  std::set<int> strays;
  for (int x = 0; x < W; ++x) {
    if (a.at(x, 0) >= 0 && a.at(x, 0) != sky) strays.insert(a.at(x, 0));
    if (a.at(x, H - 1) >= 0 && a.at(x, H - 1) != ground) strays.insert(a.at(x, H - 1));
  }
  for (int y = 0; y < H; ++y)
    for (int x : {0, W - 1})
      if (a.at(x, y) >= 0 && a.at(x, y) != sky && a.at(x, y) != ground) strays.insert(a.at(x, y));
  for (int id : strays) ADD_FAILURE() << "the area at " << Where(a.first[size_t(id)]) << " runs off the page";
}

// Every area filled in turn, each with a color of its own, by the program's
// fill: each fill colors exactly its own area, so no line has a gap the color
// runs through, and no line pixel is ever painted.
TEST_P(DeliveredPage, EveryFillStaysInsideItsAreaAndKeepsEveryLine) {
  const Areas a = FindAreas(lpDib);
  ASSERT_LE(a.size.size(), 224u) << "more areas than colors to tell them apart";
  std::vector<BYTE> page(lpDib, lpDib + PAGE_BUFFER_BYTES);
  const FILLPACE still{nullptr, nullptr};
  for (size_t id = 0; id < a.size.size(); ++id) {
    const int p = a.first[id];
    ASSERT_EQ(FillArea(page.data(), W, H, p % W, p / W, BYTE(1 + id), still), 1);
  }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int id = a.at(x, y);
      const BYTE now = PixelOf(page.data(), x, y);
      if (id < 0) {
        ASSERT_EQ(now, PAL_LINE) << "line pixel " << x << "," << y << " was painted";
      } else {
        ASSERT_EQ(now, BYTE(1 + id)) << "pixel " << x << "," << y << " of the area at " << Where(a.first[size_t(id)]);
      }
    }
}

// Lines drawn with a 3 to 4 pixel pen. Thin: every line pixel is part of a
// 2 x 2 block of line pixels, so no hairline is left anywhere. Thick: a line 5
// pixels wide or more puts a fifth or more of its pixels at the middle of a
// solid 5 x 5 block; with 4-pixel lines only the solid dots of eyes and noses
// and the places where lines meet do, a few in a hundred, well under one in
// twelve.
TEST_P(DeliveredPage, LinesAreTwoToFourPixelsThick) {
  auto line = [](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H && PixelOf(lpDib, x, y) == PAL_LINE; };
  size_t lines = 0, solid = 0, hairlines = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (!line(x, y)) continue;
      ++lines;
      bool inBlock = false;
      for (int by = y - 1; by <= y; ++by)
        for (int bx = x - 1; bx <= x; ++bx)
          inBlock = inBlock || (line(bx, by) && line(bx + 1, by) && line(bx, by + 1) && line(bx + 1, by + 1));
      if (!inBlock && hairlines++ < 5) ADD_FAILURE() << "hairline pixel at " << x << "," << y;
      bool full = true;
      for (int dy = -2; dy <= 2 && full; ++dy)
        for (int dx = -2; dx <= 2 && full; ++dx) full = line(x + dx, y + dy);
      solid += full;
    }
  EXPECT_EQ(hairlines, 0u);
  EXPECT_LT(solid * 12, lines) << solid << " of " << lines << " line pixels are inside solid 5 x 5 blocks";
}

INSTANTIATE_TEST_SUITE_P(Pages, DeliveredPage,
                         ::testing::Values("bones.col", "duck.col", "parrots.col", "pig.col", "spider.col",
                                           "buy_me.col"),
                         [](const ::testing::TestParamInfo<const char*>& page) {
                           std::string name = page.param;
                           name = name.substr(0, name.find('.'));
                           name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                           return name;
                         });

}  // namespace
