// Device-independent bitmaps onto devices (StretchDIBits, SetDIBitsToDevice)
// and bitmaps back into DIBs (GetDIBits).
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "gdi/dib.h"
#include "gdi/raster.h"

using namespace hb::gdi;

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                  UINT iUsage, DWORD rop) {
  DeviceContext* dc = LookupDC(hdc);
  DibSource dib;
  if (!dc || !dib.Parse(lpbmi, lpBits, iUsage)) return 0;
  dib.SetMonochrome(dc->mono());
  // The source rectangle of a bottom-up DIB is measured from its lower-left
  // corner; the rows it names are turned into rows from the top.
  const int bottom = std::min(ySrc, ySrc + SrcHeight);
  const int top = dib.topDown() ? bottom : dib.height() - (bottom + std::abs(SrcHeight));
  const int sy = SrcHeight < 0 ? top + std::abs(SrcHeight) : top;
  Transfer(*dc, {xDest, yDest, DestWidth, DestHeight}, &dib, {xSrc, sy, SrcWidth, SrcHeight},
           RopIndex(rop), (rop & NOMIRRORBITMAP) == 0);
  return std::abs(SrcHeight);
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                      UINT ColorUse) {
  DeviceContext* dc = LookupDC(hdc);
  DibSource dib;
  if (!dc || !dib.Parse(lpbmi, lpvBits, ColorUse)) return 0;
  dib.SetMonochrome(dc->mono());
  const int height = dib.height();
  if (StartScan >= UINT(height)) return 0;
  const int lines = int(std::min<UINT>(cLines, UINT(height) - StartScan));
  const int start = int(StartScan);
  if (lines <= 0 || w == 0 || h == 0) return lines;
  dib.SetBandLines(lines);

  // The band holds scan lines start .. start + lines - 1, counted from the
  // bottom of a bottom-up DIB or the top of a top-down one, as ySrc is. Each
  // scan line lands where the whole DIB would put it; the destination
  // rectangle keeps only those of the source rectangle.
  const int iw = int(std::min<DWORD>(w, 1u << 30)), ih = int(std::min<DWORD>(h, 1u << 30));
  const int bandTop = dib.topDown() ? yDest + start - ySrc : yDest + ySrc + ih - start - lines;
  const RECT limit{xDest, yDest, xDest + iw, yDest + ih};
  Transfer(*dc, {xDest, bandTop, iw, lines}, &dib, {xSrc, 0, iw, lines}, 0xCC, false, &limit);
  return lines;
}

namespace {

// Nearest entry of a color table, remembered per color.
class ColorMatcher {
 public:
  ColorMatcher(const RGBQUAD* table, int count) : table_(table), count_(count) {}
  uint8_t Index(uint32_t px) {
    auto it = cache_.find(px);
    if (it != cache_.end()) return it->second;
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < count_; ++i) {
      long dr = long(px >> 16 & 0xFF) - table_[i].rgbRed, dg = long(px >> 8 & 0xFF) - table_[i].rgbGreen,
           db = long(px & 0xFF) - table_[i].rgbBlue;
      long d = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = i;
      if (d == 0) break;
    }
    return cache_[px] = uint8_t(best);
  }

 private:
  const RGBQUAD* table_;
  int count_;
  std::unordered_map<uint32_t, uint8_t> cache_;
};

// The color table GetDIBits reports for a depth: the bitmap's own when it was
// loaded with one that fits, black and white for one bit, a gray ramp for
// four, else a 3-3-2 cube. Returns the number of entries in use.
int FillColorTable(const Bitmap& b, int bpp, RGBQUAD* table) {
  const int count = 1 << bpp;
  if (!b.colorTable.empty() && int(b.colorTable.size()) <= count) {
    std::fill(table, table + count, RGBQUAD{});
    std::copy(b.colorTable.begin(), b.colorTable.end(), table);
    return int(b.colorTable.size());
  }
  for (int i = 0; i < count; ++i) {
    if (bpp == 1) {
      BYTE v = i ? 255 : 0;
      table[i] = {v, v, v, 0};
    } else if (bpp == 4) {
      BYTE v = BYTE(i * 17);
      table[i] = {v, v, v, 0};
    } else {
      table[i] = {BYTE((i & 3) * 85), BYTE((i >> 2 & 7) * 255 / 7), BYTE((i >> 5 & 7) * 255 / 7), 0};
    }
  }
  return count;
}

}  // namespace

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
              UINT usage) {
  Bitmap* b = LookupBitmap(hbm);
  if (!LookupDC(hdc) || !b || !lpbmi || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  const Surface& s = b->surface;
  if (!lpvBits) {
    // Describe the bitmap; a depth already asked for is kept.
    if (h.biBitCount == 0) h.biBitCount = WORD(b->bitsPixel);
    h.biWidth = s.width;
    h.biHeight = s.height;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD((size_t(s.width) * h.biBitCount + 31) / 32 * 4 * size_t(s.height));
    return s.height;
  }
  const int bpp = h.biBitCount;
  if ((bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) || h.biCompression != BI_RGB ||
      h.biWidth != s.width || std::abs(h.biHeight) != s.height || start >= UINT(s.height)) {
    return 0;
  }
  const bool topDown = h.biHeight < 0;
  const size_t stride = (size_t(s.width) * size_t(bpp) + 31) / 32 * 4;
  const int lines = int(std::min<UINT>(cLines, UINT(s.height) - start));
  RGBQUAD* table = lpbmi->bmiColors;
  int colors = 0;
  if (bpp <= 8) {
    colors = FillColorTable(*b, bpp, table);
    h.biClrUsed = DWORD(colors == 1 << bpp ? 0 : colors);
  }
  ColorMatcher matcher(table, colors);
  auto* out = static_cast<uint8_t*>(lpvBits);
  for (int i = 0; i < lines; ++i) {
    const int scan = int(start) + i;
    const uint32_t* src = s.Row(topDown ? scan : s.height - 1 - scan);
    uint8_t* row = out + stride * size_t(i);
    std::memset(row, 0, stride);
    for (int x = 0; x < s.width; ++x) {
      const uint32_t px = src[x];
      switch (bpp) {
        case 32: std::memcpy(row + 4 * size_t(x), &px, 4); break;
        case 24:
          row[3 * x] = uint8_t(px), row[3 * x + 1] = uint8_t(px >> 8), row[3 * x + 2] = uint8_t(px >> 16);
          break;
        case 8: row[x] = matcher.Index(px); break;
        case 4: row[x >> 1] |= uint8_t(matcher.Index(px) << (x & 1 ? 0 : 4)); break;
        case 1: row[x >> 3] |= uint8_t(matcher.Index(px) << (7 - (x & 7))); break;
      }
    }
  }
  return lines;
}
