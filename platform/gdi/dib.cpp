/*
 * Reads the header, channel masks and color table of a device-independent bitmap, then decodes
 * stretches of its rows to 0x00RRGGBB words on request. Parse takes header and bits from separate
 * pointers, ParsePacked from one block; both rely on ParseHeader to set the layout that RowBits,
 * Prepare and Fetch use, so one of them must succeed before rows are fetched. The color table is
 * copied, but the pixels are read in place, so the caller's bits must stay valid as long as the
 * source is used.
 */
#include "gdi/dib.h"

#include <bit>
#include <cstring>

#include "gdi/dc.h"
#include "hb_cache.h"

namespace hb::gdi {
namespace {

constexpr int kMaxDimension = 1 << 15;

static_assert(std::endian::native == std::endian::little, "color table quads are read as words");

}  // namespace

// A null end means the size is unknown and skips the range checks. A false return can leave fields
// partly updated.
bool DibSource::ParseHeader(const BITMAPINFOHEADER& h, const uint8_t* start, const uint8_t* end) {
  const uint8_t* colors = start + h.biSize;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0) return false;
  // The lower bound on biHeight also rules out the most negative integer, which could not be
  // negated below.
  if (h.biWidth > kMaxDimension || h.biHeight > kMaxDimension || h.biHeight < -kMaxDimension) return false;
  bpp_ = h.biBitCount;
  if (bpp_ != 1 && bpp_ != 4 && bpp_ != 8 && bpp_ != 16 && bpp_ != 24 && bpp_ != 32) return false;
  const bool bitfields = h.biCompression == BI_BITFIELDS && (bpp_ == 16 || bpp_ == 32);
  if (h.biCompression != BI_RGB && !bitfields) return false;
  width_ = h.biWidth;
  height_ = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  topDown_ = h.biHeight < 0;
  // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and a stride of 16.
  stride_ = (size_t(width_) * size_t(bpp_) + 31) / 32 * 4;

  // Masks: given after a plain 40-byte header, or the usual 5-5-5 and 8-8-8.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bpp_ == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (bitfields) {
    const uint8_t* m = start + sizeof(BITMAPINFOHEADER);
    if (end && m + 12 > end) return false;
    std::memcpy(masks, m, 12);
    // Only after a 40-byte header do the masks push the color table back; in a longer header they
    // lie inside biSize.
    if (h.biSize == sizeof(BITMAPINFOHEADER)) colors += 12;
  }
  for (int i = 0; i < 3; ++i) {
    masks_[i] = masks[i];
    // A green mask of 0x07E0 gives shift 5 and width 6. An empty mask gets width 0, and Fetch
    // leaves that channel at zero.
    shifts_[i] = masks[i] ? std::countr_zero(masks[i]) : 0;
    widths_[i] = std::popcount(masks[i]);
  }

  colors_ = 0;
  if (bpp_ <= 8) {
    // Zero or an oversized count means a full table: at 4 bits, 0 gives 16 entries and 10 gives
    // 10.
    colors_ = h.biClrUsed && h.biClrUsed < (1u << bpp_) ? int(h.biClrUsed) : 1 << bpp_;
    if (end && colors + size_t(colors_) * 4 > end) return false;
    // Drawn a part at a time, the page's table is read again for every part:
    // a quad (blue, green, red, unused) read as one little-endian word is the
    // pixel with its top byte to clear, which the compiler does in vectors.
    std::memcpy(lut_, colors, size_t(colors_) * 4);
    for (int i = 0; i < colors_; ++i) lut_[i] &= 0xFFFFFFu;
    // Pixel indices beyond a short table then decode to black, not to entries from an earlier
    // parse.
    std::memset(lut_ + colors_, 0, sizeof lut_ - size_t(colors_) * 4);
  } else {
    std::memset(lut_, 0, sizeof lut_);
    colors += size_t(h.biClrUsed) * 4;  // an optional palette that true-color pixels ignore
  }
  bits_ = colors + size_t(colors_) * 4;
  return true;
}

bool DibSource::Parse(const BITMAPINFO* info, const void* bits, UINT usage) {
  if (!info || !bits || usage != DIB_RGB_COLORS) return false;
  if (!ParseHeader(info->bmiHeader, reinterpret_cast<const uint8_t*>(info), nullptr)) return false;
  bits_ = static_cast<const uint8_t*>(bits);
  return true;
}

bool DibSource::ParsePacked(const void* data, size_t size) {
  if (!data || size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof h);
  const auto* start = static_cast<const uint8_t*>(data);
  const uint8_t* end = start + size;
  if (h.biSize > size || !ParseHeader(h, start, end)) return false;
  return size_t(end - bits_) >= stride_ * size_t(height_);
}

const uint8_t* DibSource::RowBits(int y) const {
  // In a bottom-up bitmap of 10 rows, row 0 from the top is the last one stored, index 9.
  return bits_ + stride_ * size_t(topDown_ ? y : height_ - 1 - y);
}

void DibSource::Prepare(int y, int x0, int n) const {
  // The byte range is rounded outward: 4 pixels from column 3 at 4 bits cover bytes 1 to 3.
  const size_t first = size_t(x0) * size_t(bpp_) / 8, last = (size_t(x0 + n) * size_t(bpp_) + 7) / 8;
  PrepareToRead(RowBits(y) + first, last - first);
}

// With xs given, each output pixel names its own column and x0 is ignored. Nothing is
// range-checked here, so the caller keeps y and the columns inside the bitmap.
void DibSource::Fetch(int y, int x0, const int* xs, int n, uint32_t* out) const {
  const uint8_t* row = RowBits(y);
  auto column = [&](int i) { return xs ? xs[i] : x0 + i; };
  switch (bpp_) {
    case 1:
      for (int i = 0; i < n; ++i) {
        int x = column(i);
        // The leftmost pixel is the top bit: column 10 is byte 1, shifted right by 5.
        out[i] = lut_[row[x >> 3] >> (7 - (x & 7)) & 1];
      }
      break;
    case 4:
      for (int i = 0; i < n; ++i) {
        int x = column(i);
        out[i] = lut_[row[x >> 1] >> (x & 1 ? 0 : 4) & 0x0F];
      }
      break;
    case 8:
      // The hot path of the program: the page drawn 1:1 through its palette.
      if (!xs) {
        const uint8_t* p = row + x0;
        for (int i = 0; i < n; ++i) out[i] = lut_[p[i]];
      } else {
        for (int i = 0; i < n; ++i) out[i] = lut_[row[xs[i]]];
      }
      break;
    case 24:
      for (int i = 0; i < n; ++i) {
        const uint8_t* p = row + 3 * size_t(column(i));
        out[i] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      }
      break;
    default: {
      const bool plain32 = bpp_ == 32 && masks_[0] == 0xFF0000 && masks_[1] == 0xFF00 && masks_[2] == 0xFF;
      for (int i = 0; i < n; ++i) {
        int x = column(i);
        uint32_t v;
        if (bpp_ == 32) {
          std::memcpy(&v, row + 4 * size_t(x), 4);
        } else {
          uint16_t w;
          std::memcpy(&w, row + 2 * size_t(x), 2);
          v = w;
        }
        if (plain32) {
          out[i] = v & 0xFFFFFF;
          continue;
        }
        uint32_t px = 0;
        for (int c = 0; c < 3; ++c) {
          if (!widths_[c]) continue;
          uint32_t value = (v & masks_[c]) >> shifts_[c];
          uint32_t max = (widths_[c] >= 32 ? 0xFFFFFFFFu : (1u << widths_[c]) - 1);
          // Scales the channel to 0..255, so 16 of 31 becomes 131. The product needs 64 bits
          // because a wide mask would overflow 32.
          px |= uint32_t(uint64_t(value) * 255 / max) << (16 - 8 * c);
        }
        out[i] = px;
      }
    }
  }
  if (mono_) {
    for (int i = 0; i < n; ++i) out[i] = ToMono(out[i]);
  }
}

}  // namespace hb::gdi
