// The block-transfer engine behind BitBlt, StretchBlt, PatBlt, StretchDIBits
// and SetDIBitsToDevice: maps destination pixels to source pixels (nearest
// neighbour, mirrored where the extents' signs differ), clips to the DC and
// the source, and combines source, brush and destination by a raster operation.
#pragma once

#include <cstdint>

#include "gdi/dc.h"

namespace hb::gdi {

// Pixels to transfer, already in the destination's format. Rows count from the top.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // n pixels of row y: columns x0 .. x0 + n - 1 when xs is null, else xs[0 .. n - 1].
  virtual void Fetch(int y, int x0, const int* xs, int n, uint32_t* out) const = 0;
  // Row y's columns x0 .. x0 + n - 1 are to be fetched soon.
  virtual void Prepare(int /*y*/, int /*x0*/, int /*n*/) const {}
};

// A rectangle given as origin and extents; an extent may be negative.
struct Extent {
  int x, y, w, h;
};

// `dest` is in the DC's logical coordinates, `source` in the source's pixels.
// Without a source the operation may use only brush and destination.
// `limit` (logical, optional) further bounds what may be touched.
void Transfer(DeviceContext& dst, Extent dest, const RowSource* src, Extent source, uint8_t op,
              bool allowMirror = true, const RECT* limit = nullptr);

// A device context's surface as a source for a transfer onto `dst`, with the
// monochrome/color conversions of block transfers: monochrome onto color gives
// 0 bits the destination's text color and 1 bits its background color; color
// onto monochrome gives 1 exactly where the source has its background color.
// `needed` (surface coordinates) bounds what the transfer reads.
class SurfaceSource : public RowSource {
 public:
  SurfaceSource(DeviceContext& src, const DeviceContext& dst, const RECT& needed);
  int width() const override { return width_; }
  int height() const override { return height_; }
  void Fetch(int y, int x0, const int* xs, int n, uint32_t* out) const override;

 private:
  enum class Conversion { None, MonoToColor, ColorToMono };
  const Surface* surface_;
  // A copy of what is needed, when source and destination share their pixels
  // or the source is held in pieces; it lies at `at_` in the source.
  Surface snapshot_;
  POINT at_{};
  int width_ = 0, height_ = 0;
  Conversion conversion_ = Conversion::None;
  uint32_t zero_ = 0, one_ = 0, key_ = 0;
};

}  // namespace hb::gdi
