// Line art as the page files hold it: a 660 x 460 picture of line and
// background, with the areas a fill would find. The same code makes the
// delivered pages at build time (tools/pagegen) and the family's own pages
// at run time, so both come out alike. Plain code over a pixel buffer: it
// touches no window, file or device, and may run on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace lineart {

constexpr int W = 660, H = 460;
// No child can aim at an area this small: such an area is closed to line.
constexpr int kSmallestArea = 40;
// Darker than this (on a 0..255 scale of lightness) is line.
constexpr int kLineBelow = 140;

struct Page {
  std::vector<uint8_t> line = std::vector<uint8_t>(size_t(W) * H);  // 1 = line pixel, top row first
  bool isLine(int x, int y) const { return line[size_t(y) * W + x] != 0; }
};

// Areas as the fill sees them: background pixels joined through their four neighbours.
struct Regions {
  std::vector<int> label;  // -1 on lines
  std::vector<int> size;
};
Regions regions(const Page& p);

// Opaque 0xRRGGBB pixels, W x H, top row first, to line and background.
Page threshold(const uint32_t* rgb);

// A line pixel in no 2 x 2 block of line pixels is a hairline.
bool inFullBlock(const Page& p, int x, int y);
// Makes every hairline part of the fullest 2 x 2 block it belongs to; the
// pixels added.
int thickenHairlines(Page& p);
// Makes every area under kSmallestArea line; `speck` hears of each one (its
// size and a pixel of it). The pixels closed.
using SpeckFn = std::function<void(int size, int x, int y)>;
int closeSpecks(Page& p, const SpeckFn& speck = {});

struct Finished {
  int thickened = 0, closed = 0;
};
// Thickening can pinch off a sliver and closing a speck can leave a
// hairline, so both run until neither changes anything (a few rounds at most).
Finished finish(Page& p, const SpeckFn& speck = {});

// The 1-bit page file ("CO", entry 0 black, entry 1 white: a clear bit is
// line), exactly as the loader reads it.
std::vector<uint8_t> pageFileBytes(const Page& p);

}  // namespace lineart
