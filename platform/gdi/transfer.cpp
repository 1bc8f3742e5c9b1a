/*
 * Moves a block of pixels onto a DC, stretching, mirroring and combining it as asked. Transfer
 * maps each destination column and row to a source pixel, narrows the destination to the valid
 * source, the limit and the clip, then works row by row: the source fetches, Paint supplies the
 * pattern and RopRow merges. SurfaceSource feeds it from another DC; its constructor settles
 * whether to take a snapshot and how to convert between monochrome and color, and Fetch relies on
 * both.
 */
#include "gdi/transfer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gdi/raster.h"
#include "hb_cache.h"

namespace hb::gdi {
namespace {

// Destination offset k (0 .. d - 1) to source offset: shrinking keeps the
// first of every run of source pixels, as GDI's COLORONCOLOR does.
inline int MapOffset(int k, int d, int s, bool mirror) {
  if (mirror) k = d - 1 - k;
  // Four source pixels onto two give offsets 0 and 2; two onto four give 0, 0, 1, 1. The product
  // is formed in 64 bits so that large extents do not overflow.
  return int(1LL * k * s / d);
}

// The destination offsets [lo, hi) whose source pixel lies inside [0, limit).
void ValidRange(const std::vector<int>& map, int limit, int& lo, int& hi) {
  // The map only rises or only falls, so invalid entries lie at its ends and trimming these is
  // enough. If no entry is valid, lo meets hi and the range is empty.
  lo = 0;
  hi = int(map.size());
  while (lo < hi && (map[size_t(lo)] < 0 || map[size_t(lo)] >= limit)) ++lo;
  while (hi > lo && (map[size_t(hi - 1)] < 0 || map[size_t(hi - 1)] >= limit)) --hi;
}

}  // namespace

void Transfer(DeviceContext& dst, Extent dest, const RowSource* src, Extent source, uint8_t op,
              bool allowMirror, const RECT* limit) {
  const int dw = std::abs(dest.w), dh = std::abs(dest.h);
  if (dw == 0 || dh == 0) return;
  const POINT o = dst.offset();
  // A negative extent runs left from x: x = 10 with w = -4 covers columns 6 to 9.
  const int x0 = std::min(dest.x, dest.x + dest.w) + o.x;
  const int y0 = std::min(dest.y, dest.y + dest.h) + o.y;

  // Column and row maps from destination offsets to source pixels.
  std::vector<int> cols(static_cast<size_t>(dw)), rows(static_cast<size_t>(dh));
  int sw = dw, sh = dh, sx0 = 0, sy0 = 0;
  bool mirrorX = false, mirrorY = false;
  if (src) {
    sw = std::abs(source.w);
    sh = std::abs(source.h);
    if (sw == 0 || sh == 0) return;
    sx0 = std::min(source.x, source.x + source.w);
    sy0 = std::min(source.y, source.y + source.h);
    // Two negative extents cancel out; only differing signs flip the image.
    mirrorX = allowMirror && ((dest.w < 0) != (source.w < 0));
    mirrorY = allowMirror && ((dest.h < 0) != (source.h < 0));
  }
  for (int k = 0; k < dw; ++k) cols[size_t(k)] = sx0 + MapOffset(k, dw, sw, mirrorX);
  for (int k = 0; k < dh; ++k) rows[size_t(k)] = sy0 + MapOffset(k, dh, sh, mirrorY);
  int cx0 = 0, cx1 = dw, cy0 = 0, cy1 = dh;
  if (src) {
    ValidRange(cols, src->width(), cx0, cx1);
    ValidRange(rows, src->height(), cy0, cy1);
  }
  RECT bound{x0 + cx0, y0 + cy0, x0 + cx1, y0 + cy1};
  // The limit comes in the DC's logical coordinates, unlike bound, so it needs the offset too.
  if (limit) {
    bound = {std::max(bound.left, limit->left + o.x), std::max(bound.top, limit->top + o.y),
             std::min(bound.right, limit->right + o.x), std::min(bound.bottom, limit->bottom + o.y)};
  }

  // One-to-one columns can be copied as a run. Rows may still be stretched, since each one is
  // looked up separately.
  const bool contiguous = !mirrorX && sw == dw;
  // A plain copy with such columns is fetched straight into the destination, without the scratch
  // row.
  const bool direct = src && op == 0xCC && contiguous;
  Paint pattern;
  if (RopUsesPattern(op)) pattern = Paint(dst, dst.s.brush);
  if (pattern.empty() && RopUsesPattern(op)) pattern = Paint::Solid(0);  // a null brush is no pattern
  std::vector<uint32_t> srcRow, patRow;
  for (const RECT& c : dst.clip) {
    const int a = std::max(bound.left, c.left), b = std::min(bound.right, c.right);
    const int top = std::max(bound.top, c.top), bottom = std::min(bound.bottom, c.bottom);
    if (a >= b || top >= bottom) continue;
    dst.AddDrawn({a, top, b, bottom}, /*apart=*/true);
    const int n = b - a;
    srcRow.resize(size_t(n));
    patRow.resize(size_t(n));
    for (int y = top; y < bottom; ++y) {
      uint32_t* out = dst.Row(y) + a;
      // The maps count from the corner of the unclipped destination, so y0 and x0 are subtracted,
      // not the edges of bound or of the clip.
      const int sy = rows[size_t(y - y0)];
      if (direct) {
        // A page part's rows, asked for ahead (hb_cache.h); a raster held in
        // pieces is not asked for another row while one is being written.
        if (!dst.rows && y + kRowsAhead < bottom) {
          PrepareToWrite(dst.Row(y + kRowsAhead) + a, size_t(n) * 4);
          src->Prepare(rows[size_t(y + kRowsAhead - y0)], cols[size_t(a - x0)], n);
        }
        src->Fetch(sy, cols[size_t(a - x0)], nullptr, n, out);
        continue;
      }
      if (src) {
        if (contiguous) {
          src->Fetch(sy, cols[size_t(a - x0)], nullptr, n, srcRow.data());
        } else {
          // The entries of cols are already full source columns, so the start column passed is 0.
          src->Fetch(sy, 0, cols.data() + (a - x0), n, srcRow.data());
        }
      }
      if (RopUsesPattern(op)) pattern.Row(y, a, n, patRow.data());
      RopRow(op, out, src ? srcRow.data() : nullptr, patRow.data(), n);
    }
  }
}

SurfaceSource::SurfaceSource(DeviceContext& src, const DeviceContext& dst, const RECT& needed)
    : surface_(src.rows ? nullptr : &src.surface()), width_(src.Width()), height_(src.Height()) {
  // Copying within one surface needs a snapshot, because later rows could read what earlier ones
  // wrote: moving a block down by one row would repeat its first row throughout. A source DC held
  // in rows is copied as well, which gives Fetch a single surface to read.
  if (src.rows || (!dst.rows && surface_ == &dst.surface())) {
    const int left = std::max(0, int(needed.left)), top = std::max(0, int(needed.top));
    const int right = std::min(width_, int(needed.right)), bottom = std::min(height_, int(needed.bottom));
    if (right > left && bottom > top) {
      snapshot_ = Surface(right - left, bottom - top);
      for (int y = top; y < bottom; ++y) {
        const uint32_t* row = src.Row(y) + left;
        std::copy(row, row + (right - left), snapshot_.Row(y - top));
      }
    }
    at_ = {left, top};
    surface_ = &snapshot_;
  }
  if (src.mono() && !dst.mono()) {
    conversion_ = Conversion::MonoToColor;
    zero_ = ToPixel(dst.s.textColor);
    one_ = ToPixel(dst.s.bkColor);
  } else if (!src.mono() && dst.mono()) {
    conversion_ = Conversion::ColorToMono;
    // Going to monochrome, pixels equal to the source DC's background color become white and all
    // others black.
    key_ = ToPixel(src.s.bkColor);
  }
}

void SurfaceSource::Fetch(int y, int x0, const int* xs, int n, uint32_t* out) const {
  // Shifting by at_ lets callers keep using source coordinates: with a snapshot taken from (10,
  // 5), source row 7 is its row 2 and column 12 its element 2.
  const uint32_t* row = surface_->Row(y - at_.y) - at_.x;
  if (xs) {
    for (int i = 0; i < n; ++i) out[i] = row[xs[i]];
  } else {
    std::copy(row + x0, row + x0 + n, out);
  }
  switch (conversion_) {
    case Conversion::None: break;
    case Conversion::MonoToColor:
      for (int i = 0; i < n; ++i) out[i] = out[i] ? one_ : zero_;
      break;
    case Conversion::ColorToMono:
      for (int i = 0; i < n; ++i) out[i] = out[i] == key_ ? 0xFFFFFF : 0;
      break;
  }
}

}  // namespace hb::gdi
