/*
 * Turns a color picture into line and background, repairs it in place and lays it out as a 1-bit
 * bitmap. The pixels go through threshold, then finish, then pageFileBytes. The repairs only turn
 * background into line, never back, and closeSpecks labels the areas afresh on each call because
 * thickening may have split them. Nothing is kept between calls outside the arguments.
 */
#include "page/line_art.h"

#include <queue>

namespace lineart {

Regions regions(const Page& p) {
  Regions r;
  r.label.assign(size_t(W) * H, -1);
  std::queue<int> q;
  for (int start = 0; start < W * H; ++start) {
    if (p.line[start] || r.label[start] >= 0) continue;
    const int id = int(r.size.size());
    r.size.push_back(0);
    r.label[start] = id;
    q.push(start);
    while (!q.empty()) {
      const int i = q.front();
      q.pop();
      r.size[id]++;
      const int x = i % W, y = i / W;
      auto visit = [&](int nx, int ny) {
        if (nx < 0 || ny < 0 || nx >= W || ny >= H) return;
        const int j = ny * W + nx;
        if (!p.line[j] && r.label[j] < 0) {
          // Labelled when queued, not when taken, so that no pixel enters the queue twice and the
          // size counts each once.
          r.label[j] = id;
          q.push(j);
        }
      };
      visit(x, y - 1);
      visit(x, y + 1);
      visit(x - 1, y);
      visit(x + 1, y);
    }
  }
  return r;
}

Page threshold(const uint32_t* rgb) {
  Page p;
  for (size_t i = 0; i < p.line.size(); ++i) {
    const uint32_t c = rgb[i];
    // The weights add up to 10, so white stays 255; pure red gives 76 and becomes line, pure green
    // gives 153 and stays background.
    const int lum = (int((c >> 16) & 255) * 3 + int((c >> 8) & 255) * 6 + int(c & 255)) / 10;
    p.line[i] = lum < kLineBelow;
  }
  return p;
}

int closeSpecks(Page& p, const SpeckFn& speck) {
  const Regions r = regions(p);
  if (speck) {
    std::vector<int> at(r.size.size(), -1);
    for (size_t i = 0; i < r.label.size(); ++i)
      if (r.label[i] >= 0 && at[r.label[i]] < 0) at[r.label[i]] = int(i);
    for (size_t id = 0; id < r.size.size(); ++id)
      if (r.size[id] < kSmallestArea) speck(r.size[id], at[id] % W, at[id] / W);
  }
  int closed = 0;
  // Labels and sizes are those from before the first pixel is closed, so an area is closed whole.
  for (size_t i = 0; i < r.label.size(); ++i)
    if (r.label[i] >= 0 && r.size[r.label[i]] < kSmallestArea) {
      p.line[i] = 1;
      ++closed;
    }
  return closed;
}

bool inFullBlock(const Page& p, int x, int y) {
  for (int by = y - 1; by <= y; ++by)
    for (int bx = x - 1; bx <= x; ++bx) {
      if (bx < 0 || by < 0 || bx + 1 >= W || by + 1 >= H) continue;
      if (p.isLine(bx, by) && p.isLine(bx + 1, by) && p.isLine(bx, by + 1) && p.isLine(bx + 1, by + 1))
        return true;
    }
  return false;
}

int thickenHairlines(Page& p) {
  int added = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (!p.isLine(x, y) || inFullBlock(p, x, y)) continue;
      int bestX = -1, bestY = -1, best = -1;
      for (int by = y - 1; by <= y; ++by)
        for (int bx = x - 1; bx <= x; ++bx) {
          if (bx < 0 || by < 0 || bx + 1 >= W || by + 1 >= H) continue;
          const int n = p.isLine(bx, by) + p.isLine(bx + 1, by) + p.isLine(bx, by + 1) + p.isLine(bx + 1, by + 1);
          // A tie keeps the first block tried: a lone pixel at (5, 5) grows up and left, into (4,
          // 4) to (5, 5).
          if (n > best) {
            best = n;
            bestX = bx;
            bestY = by;
          }
        }
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          uint8_t& v = p.line[size_t(bestY + dy) * W + size_t(bestX + dx)];
          if (!v) {
            v = 1;
            ++added;
          }
        }
    }
  return added;
}

Finished finish(Page& p, const SpeckFn& speck) {
  Finished f;
  for (int round = 0; round < 8; ++round) {
    // Thickening runs first, so the specks it pinches off are closed in the same round; hairlines
    // left by closing wait for the next.
    const int t = thickenHairlines(p), c = closeSpecks(p, speck);
    f.thickened += t;
    f.closed += c;
    if (!t && !c) break;
  }
  return f;
}

std::vector<uint8_t> pageFileBytes(const Page& p) {
  // Rows are padded to 4 bytes: 660 pixels need 83 bytes and take 84.
  constexpr uint32_t stride = (uint32_t(W) + 31) / 32 * 4;
  constexpr uint32_t offBits = 14 + 40 + 2 * 4;
  constexpr uint32_t imageBytes = stride * uint32_t(H);
  std::vector<uint8_t> b;
  b.reserve(offBits + imageBytes);
  auto u8 = [&](uint32_t v) { b.push_back(uint8_t(v)); };
  // Low byte first, as bitmap headers are stored.
  auto u16 = [&](uint32_t v) { u8(v); u8(v >> 8); };
  auto u32 = [&](uint32_t v) { u16(v); u16(v >> 16); };
  u8('C'); u8('O');
  u32(offBits + imageBytes); u16(0); u16(0); u32(offBits);
  u32(40); u32(uint32_t(W)); u32(uint32_t(H)); u16(1); u16(1);
  u32(0); u32(imageBytes); u32(2835); u32(2835); u32(2); u32(0);
  u32(0x000000); u32(0xFFFFFF);
  // The height is written positive, which means bottom row first.
  for (int y = H - 1; y >= 0; --y) {
    const size_t rowStart = b.size();
    for (int x0 = 0; x0 < W; x0 += 8) {
      uint8_t v = 0;
      // The last byte of a row holds only 4 pixels (656 to 659); its low four bits stay 0.
      for (int k = 0; k < 8 && x0 + k < W; ++k)
        if (!p.isLine(x0 + k, y)) v |= uint8_t(0x80 >> k);
      b.push_back(v);
    }
    b.resize(rowStart + stride, 0);
  }
  return b;
}

}  // namespace lineart
