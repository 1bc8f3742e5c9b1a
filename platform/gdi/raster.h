// Raster operations and the brush as the device sees it: the pixel-level core
// that blits, pattern fills and shapes share.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/dc.h"

namespace hb::gdi {

// The ternary operation's index byte from a ROP code: bit (P*4 + S*2 + D) of it
// is the result for pattern, source and destination bits P, S, D.
inline uint8_t RopIndex(DWORD rop) { return uint8_t(rop >> 16); }
inline bool RopUsesSource(uint8_t op) { return ((op >> 2) & 0x33) != (op & 0x33); }
inline bool RopUsesPattern(uint8_t op) { return (op >> 4) != (op & 0x0F); }

// Evaluates the operation on every bit of three pixels at once.
inline uint32_t Rop3(uint8_t op, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (op >> i & 1) r |= (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
  }
  return r & 0xFFFFFF;
}

// A brush resolved for one device context: device pixels, aligned to the
// brush origin. A null brush paints nothing.
class Paint {
 public:
  Paint() = default;
  Paint(const DeviceContext& dc, const Brush* brush);
  static Paint Solid(uint32_t pixel);

  bool empty() const { return empty_; }
  bool solid() const { return tile_.empty(); }
  uint32_t color() const { return color_; }
  // Device pixels of surface row y, columns [x0, x0 + n).
  void Row(int y, int x0, int n, uint32_t* out) const;

 private:
  bool empty_ = true;
  uint32_t color_ = 0;
  std::vector<uint32_t> tile_;
  int tileW_ = 0, tileH_ = 0, orgX_ = 0, orgY_ = 0;
};

// Applies `op` to n pixels of a destination row. `src` may be null when the
// operation does not read the source; `pattern` is the brush's row.
void RopRow(uint8_t op, uint32_t* dst, const uint32_t* src, const uint32_t* pattern, int n);

// Paints the surface span [x0, x1) of row y with the paint, within the DC's clip.
void FillSpan(DeviceContext& dc, int y, int x0, int x1, const Paint& paint, uint8_t op = 0xF0);
// Paints a surface rectangle, within the DC's clip.
void FillSurfaceRect(DeviceContext& dc, RECT r, const Paint& paint, uint8_t op = 0xF0);

}  // namespace hb::gdi
