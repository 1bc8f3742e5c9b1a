/*
 * Turns the bytes of an icon or cursor file into one ARGB picture. DecodeIconFile checks the
 * directory header, lets ReadEntry validate each entry, and keeps the one that Better prefers;
 * only that winner reaches Decode. ReadEntry does the bounds checking, so Decode and ColourAt
 * index the bytes with no further tests except for palette indexes and the optional mask.
 * ImageInfo points into the caller's buffer, which must stay alive until Decode has copied the
 * pixels out.
 */
#include "icons/icon_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace hb::icons {
namespace {

constexpr size_t kDirHeaderSize = 6;
constexpr size_t kDirEntrySize = 16;
constexpr size_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr int kMaxSide = 256;

uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// One image of the directory, checked to lie wholly inside the file.
struct ImageInfo {
  const unsigned char* bits = nullptr;  // the BITMAPINFOHEADER
  size_t size = 0;                      // bytes from `bits` to the end of the image data
  int width = 0, height = 0, bpp = 0;
  int hotX = 0, hotY = 0;
  size_t headerSize = 0, paletteCount = 0;
};

// Bytes per row, rounded up to a multiple of four: 10 pixels of 24 bits are 240 bits, and (240 +
// 31) / 32 * 4 gives 32 bytes.
size_t Stride(int width, int bpp) { return (size_t(width) * size_t(bpp) + 31) / 32 * 4; }

std::optional<ImageInfo> ReadEntry(const unsigned char* data, size_t size, size_t index,
                                   IconFileKind kind) {
  // The caller has already checked that the whole directory lies inside the file, so `index` needs
  // no test here.
  const unsigned char* e = data + kDirHeaderSize + index * kDirEntrySize;
  ImageInfo info;
  uint32_t bytes = U32(e + 8), offset = U32(e + 12);
  // The offset is tested first so that `size - offset` cannot wrap; adding offset and bytes
  // instead could overflow. The minimum size makes the header reads below valid.
  if (offset >= size || bytes > size - offset || bytes < kInfoHeaderSize) return std::nullopt;
  if (kind == IconFileKind::Cursor) {
    info.hotX = U16(e + 4);
    info.hotY = U16(e + 6);
  }
  info.bits = data + offset;
  info.size = bytes;
  info.headerSize = U32(info.bits);
  if (info.headerSize < kInfoHeaderSize || info.headerSize > bytes) return std::nullopt;  // also PNG images
  int32_t w = int32_t(U32(info.bits + 4)), h2 = int32_t(U32(info.bits + 8));
  info.bpp = U16(info.bits + 14);
  uint32_t compression = U32(info.bits + 16), clrUsed = U32(info.bits + 32);
  // The stored height counts colour image and mask together, so 64 means a 32-pixel picture and an
  // odd value is refused.
  if (compression != 0 || w <= 0 || w > kMaxSide || h2 <= 0 || h2 % 2 || h2 / 2 > kMaxSide) return std::nullopt;
  info.width = w;
  info.height = h2 / 2;
  switch (info.bpp) {
    // A zero colour count means a full palette: 16 entries at 4 bits.
    case 1: case 4: case 8: info.paletteCount = clrUsed ? clrUsed : 1u << info.bpp; break;
    case 24: case 32: info.paletteCount = 0; break;
    default: return std::nullopt;
  }
  if (info.paletteCount > 256u) return std::nullopt;
  size_t colour = Stride(info.width, info.bpp) * size_t(info.height);
  // For 32 x 32 at 4 bits with a full palette: 40 + 64 + 512 bytes, and 128 more for the mask, 744
  // in all.
  size_t needed = info.headerSize + info.paletteCount * 4 + colour;
  // A 32-bit image carries its transparency in alpha and may leave the mask out.
  if (info.bpp != 32) needed += Stride(info.width, 1) * size_t(info.height);
  if (needed > bytes) return std::nullopt;
  // Keeps the hot spot inside the picture; it was read unsigned, so only the upper end needs a
  // limit.
  info.hotX = std::min(info.hotX, info.width - 1);
  info.hotY = std::min(info.hotY, info.height - 1);
  return info;
}

// Whether `a` fits `wantedSize` better than `b`.
bool Better(const ImageInfo& a, const ImageInfo& b, int wantedSize) {
  // Only widths are compared. With 32 wanted, 48 and 16 are equally far off, and the depth below
  // decides.
  if (wantedSize > 0) {
    int da = std::abs(a.width - wantedSize), db = std::abs(b.width - wantedSize);
    if (da != db) return da < db;
  } else if (a.width != b.width) {
    return a.width > b.width;
  }
  return a.bpp > b.bpp;
}

uint32_t ColourAt(const ImageInfo& info, const unsigned char* row, const unsigned char* palette, int x) {
  auto fromPalette = [&](unsigned index) {
    // A pixel may name a colour beyond a shortened palette; it becomes black instead of reading
    // past the table.
    if (index >= info.paletteCount) return 0u;
    const unsigned char* p = palette + index * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  };
  switch (info.bpp) {
    // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
    case 1: return fromPalette((row[x / 8] >> (7 - x % 8)) & 1);
    case 4: return fromPalette((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
    case 8: return fromPalette(row[x]);
    case 24: { const unsigned char* p = row + x * 3; return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }
    default: { const unsigned char* p = row + x * 4; return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }
  }
}

backend::CursorImage Decode(const ImageInfo& info) {
  backend::CursorImage image;
  image.width = info.width;
  image.height = info.height;
  image.hotX = info.hotX;
  image.hotY = info.hotY;
  image.argb.resize(size_t(info.width) * size_t(info.height));

  const unsigned char* palette = info.bits + info.headerSize;
  const unsigned char* colour = palette + info.paletteCount * 4;
  size_t colourStride = Stride(info.width, info.bpp), maskStride = Stride(info.width, 1);
  const unsigned char* mask = colour + colourStride * size_t(info.height);
  // True for every depth below 32, since ReadEntry demanded the mask there; only a 32-bit image
  // can lack it.
  bool hasMask = size_t(mask - info.bits) + maskStride * size_t(info.height) <= info.size;

  // Some 32-bit images leave every alpha byte at zero. Taken literally they would be invisible, so
  // one nonzero alpha is required before alpha is trusted; otherwise the mask decides.
  bool alphaUsed = false;
  if (info.bpp == 32) {
    for (size_t i = 3; i < colourStride * size_t(info.height); i += 4) alphaUsed |= colour[i] != 0;
  }
  for (int y = 0; y < info.height; ++y) {
    int fileRow = info.height - 1 - y;  // rows are stored bottom-up
    const unsigned char* row = colour + colourStride * size_t(fileRow);
    const unsigned char* maskRow = hasMask ? mask + maskStride * size_t(fileRow) : nullptr;
    uint32_t* out = image.argb.data() + size_t(y) * size_t(info.width);
    for (int x = 0; x < info.width; ++x) {
      uint32_t c = ColourAt(info, row, palette, x);
      if (alphaUsed) {
        out[x] = c;
        continue;
      }
      bool screen = maskRow && (maskRow[x / 8] >> (7 - x % 8)) & 1;
      c &= 0x00FFFFFF;
      if (!screen) out[x] = 0xFF000000 | c;
      else out[x] = c == 0 ? 0 : 0xFF000000;  // transparent, or inverting: black
    }
  }
  return image;
}

}  // namespace

std::optional<backend::CursorImage> DecodeIconFile(const unsigned char* data, size_t size,
                                                   IconFileKind kind, int wantedSize) {
  if (!data || size < kDirHeaderSize || U16(data) != 0 || U16(data + 2) != uint16_t(kind)) return std::nullopt;
  size_t count = U16(data + 4);
  // Dividing the space left avoids an overflowing product: a 22-byte file has room for (22 - 6) /
  // 16 = 1 entry.
  if (count == 0 || count > (size - kDirHeaderSize) / kDirEntrySize) return std::nullopt;
  std::optional<ImageInfo> best;
  for (size_t i = 0; i < count; ++i) {
    std::optional<ImageInfo> info = ReadEntry(data, size, i, kind);
    // An unreadable entry is skipped, so the others can still serve. On a full tie the earlier
    // entry stays.
    if (info && (!best || Better(*info, *best, wantedSize))) best = info;
  }
  if (!best) return std::nullopt;
  return Decode(*best);
}

}  // namespace hb::icons
