// Device-independent bitmaps as sources: the header and color table read,
// rows found in either orientation, pixels of 1, 4, 8, 16, 24 and 32 bits
// decoded to XRGB.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gdi/transfer.h"
#include "windows.h"

namespace hb::gdi {

class DibSource : public RowSource {
 public:
  // False for what cannot be drawn: compressed bits, palette-index color
  // tables, unknown depths, a null pointer.
  bool Parse(const BITMAPINFO* info, const void* bits, UINT usage);
  // A packed DIB (header, color table, bits) of `size` bytes, checked to fit.
  bool ParsePacked(const void* data, size_t size);

  int width() const override { return width_; }
  int height() const override { return height_; }
  int bitCount() const { return bpp_; }
  bool topDown() const { return topDown_; }
  size_t stride() const { return stride_; }
  int colorCount() const { return colors_; }
  const uint32_t* colorTable() const { return lut_; }
  // Treats the bits as a band of only `lines` rows of this width and orientation.
  void SetBandLines(int lines) { height_ = lines; }
  // Converts to black and white (by brightness) for a monochrome destination.
  void SetMonochrome(bool mono) { mono_ = mono; }

  void Fetch(int y, int x0, const int* xs, int n, uint32_t* out) const override;
  void Prepare(int y, int x0, int n) const override;

 private:
  bool ParseHeader(const BITMAPINFOHEADER& h, const uint8_t* start, const uint8_t* end);
  const uint8_t* RowBits(int y) const;

  const uint8_t* bits_ = nullptr;
  int width_ = 0, height_ = 0, bpp_ = 0;
  bool topDown_ = false, mono_ = false;
  size_t stride_ = 0;
  int colors_ = 0;
  uint32_t lut_[256] = {};
  uint32_t masks_[3] = {};
  int shifts_[3] = {}, widths_[3] = {};
};

}  // namespace hb::gdi
