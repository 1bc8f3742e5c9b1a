/*
 * Turns a brush into rows of device pixels and merges them into a surface through a ternary raster
 * operation. FillSurfaceRect cuts a rectangle into rows, and FillSpan cuts each row against the
 * DC's clip rectangles. For each piece Paint::Row supplies the pattern pixels and RopRow combines
 * them with the destination. A solid paint with the plain copy operation skips both and fills
 * directly.
 */
#include "gdi/raster.h"

#include <algorithm>
#include <cstring>

namespace hb::gdi {

Paint::Paint(const DeviceContext& dc, const Brush* brush) {
  if (!brush || brush->style == BS_NULL) return;
  empty_ = false;
  if (brush->style != BS_PATTERN || brush->pattern.width == 0) {
    color_ = DevicePixel(dc, brush->dcBrush ? dc.s.dcBrushColor : brush->color);
    return;
  }
  // A monochrome pattern takes the DC's colors: 0 bits text, 1 bits background.
  const Surface& p = brush->pattern;
  tileW_ = p.width;
  tileH_ = p.height;
  tile_.resize(p.pixels.size());
  const uint32_t fg = DevicePixel(dc, dc.s.textColor), bg = DevicePixel(dc, dc.s.bkColor);
  for (size_t i = 0; i < p.pixels.size(); ++i) {
    uint32_t px = p.pixels[i];
    tile_[i] = brush->monoPattern ? (px ? bg : fg) : (dc.mono() ? ToMono(px) : px);
  }
  // The tile is anchored to the DC's origin, not to the shape being filled, so neighbouring fills
  // continue one pattern without a seam.
  orgX_ = dc.origin.x;
  orgY_ = dc.origin.y;
}

Paint Paint::Solid(uint32_t pixel) {
  Paint p;
  p.empty_ = false;
  p.color_ = pixel;
  return p;
}

void Paint::Row(int y, int x0, int n, uint32_t* out) const {
  if (solid()) {
    std::fill(out, out + n, color_);
    return;
  }
  // The remainder of a negative number is negative in C++, so m is added back: v = -3 with m = 8
  // gives 5, the right column left of the origin.
  auto wrap = [](int v, int m) { return ((v % m) + m) % m; };
  const uint32_t* row = tile_.data() + size_t(wrap(y - orgY_, tileH_)) * size_t(tileW_);
  int tx = wrap(x0 - orgX_, tileW_);
  for (int i = 0; i < n; ++i) {
    out[i] = row[tx];
    if (++tx == tileW_) tx = 0;
  }
}

void RopRow(uint8_t op, uint32_t* dst, const uint32_t* src, const uint32_t* pat, int n) {
  switch (op) {
    case 0xCC: std::memcpy(dst, src, size_t(n) * 4); return;
    case 0xF0: std::memcpy(dst, pat, size_t(n) * 4); return;
    case 0x00: std::fill(dst, dst + n, 0u); return;
    // White is 0xFFFFFF: this case and the inversions below leave the top byte of a pixel out.
    case 0xFF: std::fill(dst, dst + n, 0xFFFFFFu); return;
    case 0x55: for (int i = 0; i < n; ++i) dst[i] ^= 0xFFFFFF; return;
    case 0x88: for (int i = 0; i < n; ++i) dst[i] &= src[i]; return;
    case 0xEE: for (int i = 0; i < n; ++i) dst[i] |= src[i]; return;
    case 0x66: for (int i = 0; i < n; ++i) dst[i] ^= src[i]; return;
    case 0x33: for (int i = 0; i < n; ++i) dst[i] = ~src[i] & 0xFFFFFF; return;
    case 0x5A: for (int i = 0; i < n; ++i) dst[i] ^= pat[i]; return;
    default:
      // Only this general case accepts a null row, reading it as zero; the cases above dereference
      // the rows they name.
      for (int i = 0; i < n; ++i) dst[i] = Rop3(op, pat ? pat[i] : 0, src ? src[i] : 0, dst[i]);
  }
}

void FillSpan(DeviceContext& dc, int y, int x0, int x1, const Paint& paint, uint8_t op) {
  if (paint.empty() || x1 <= x0) return;
  Surface& surface = dc.surface();
  std::vector<uint32_t> pattern;
  for (const RECT& c : dc.clip) {
    if (y < c.top || y >= c.bottom) continue;
    int a = std::max(x0, int(c.left)), b = std::min(x1, int(c.right));
    if (a >= b) continue;
    dc.AddDrawn({a, y, b, y + 1});
    uint32_t* dst = surface.Row(y) + a;
    if (paint.solid() && op == 0xF0) {
      std::fill(dst, dst + (b - a), paint.color());
      continue;
    }
    pattern.resize(size_t(b - a));
    paint.Row(y, a, b - a, pattern.data());
    // No source row exists here, so op must not be one that reads the source.
    RopRow(op, dst, nullptr, pattern.data(), b - a);
  }
}

void FillSurfaceRect(DeviceContext& dc, RECT r, const Paint& paint, uint8_t op) {
  // Clamping the rows first keeps the loop short for huge rectangles; columns are cut by the clip
  // in FillSpan.
  r.top = std::max(r.top, LONG(0));
  r.bottom = std::min(r.bottom, LONG(dc.surface().height));
  for (int y = r.top; y < r.bottom; ++y) FillSpan(dc, y, r.left, r.right, paint, op);
}

}  // namespace hb::gdi
