// Device-dependent bitmaps: 32-bit color or monochrome surfaces; and single
// pixels of any device context.
#include <algorithm>
#include <cstring>

#include "gdi/dc.h"

using namespace hb::gdi;

namespace {

// Keeps a bitmap's size within what a 32-bit byte count can describe.
constexpr long long kMaxPixels = 1LL << 28;

HBITMAP NewBitmap(int w, int h, bool mono) {
  if (w < 0 || h < 0 || (long long)w * h > kMaxPixels) return nullptr;
  // An empty size gives the 1 x 1 monochrome stock bitmap.
  if (w == 0 || h == 0) return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(DefaultBitmap()));
  return static_cast<HBITMAP>(RegisterObject(std::make_unique<Bitmap>(w, h, mono)));
}

// Where a logical point of a DC falls on its surface, if inside the clip.
bool ClippedPoint(DeviceContext& dc, int x, int y, int& sx, int& sy) {
  const POINT o = dc.offset();
  sx = x + o.x;
  sy = y + o.y;
  return std::any_of(dc.clip.begin(), dc.clip.end(), [&](const RECT& r) {
    return sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom;
  });
}

}  // namespace

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (nPlanes != 1 || (nBitCount != 1 && nBitCount != 32)) return nullptr;
  HBITMAP handle = NewBitmap(nWidth, nHeight, nBitCount == 1);
  Bitmap* b = LookupBitmap(handle);
  if (!b || b->stock || !lpBits) return handle;
  const auto* bits = static_cast<const uint8_t*>(lpBits);
  Surface& s = b->surface;
  if (nBitCount == 1) {
    // Rows are padded to whole 16-bit words; the high bit is the leftmost pixel.
    const size_t stride = (size_t(nWidth) + 15) / 16 * 2;
    for (int y = 0; y < nHeight; ++y) {
      const uint8_t* row = bits + stride * size_t(y);
      for (int x = 0; x < nWidth; ++x) s.Row(y)[x] = (row[x >> 3] >> (7 - (x & 7)) & 1) ? 0xFFFFFF : 0;
    }
  } else {
    for (size_t i = 0; i < s.pixels.size(); ++i) {
      uint32_t px;
      std::memcpy(&px, bits + 4 * i, 4);
      s.pixels[i] = px & 0xFFFFFF;
    }
  }
  return handle;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return nullptr;
  // Compatible with a memory DC means like the bitmap it holds: a fresh memory
  // DC still holds its monochrome default, so its bitmaps are monochrome.
  return NewBitmap(cx, cy, dc->mono());
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DeviceContext* dc = LookupDC(hdc);
  int sx, sy;
  if (!dc || !ClippedPoint(*dc, x, y, sx, sy)) return CLR_INVALID;
  return ToColorRef(dc->Row(sy)[sx]);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DeviceContext* dc = LookupDC(hdc);
  int sx, sy;
  if (!dc || !ClippedPoint(*dc, x, y, sx, sy)) return CLR_INVALID;
  const uint32_t px = DevicePixel(*dc, color);
  dc->Row(sy)[sx] = px;
  dc->AddDrawn({sx, sy, sx + 1, sy + 1});
  return ToColorRef(px);
}
