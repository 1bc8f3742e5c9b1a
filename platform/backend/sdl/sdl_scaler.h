// The screen made as large as the display allows: the picture keeps its
// aspect, centred, letterboxed in black. At a fractional scale it stays crisp:
// each output pixel is the area average of the picture enlarged by the whole
// factor just above the scale with nearest neighbour, so only the pixels
// where two source pixels meet are blended. At a whole scale that is plain
// pixel repetition, 1:1 at the picture's own size; below it, a smooth
// reduction.
//
// Pure arithmetic over pixel buffers, without SDL, so that it can be tested
// and measured on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace hb::backend {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  bool operator==(const PixelRect&) const = default;
};

// One direction of the scaling: which source pixels, with which weights
// (summing to 256), make each output pixel.
class ScaleAxis {
 public:
  // An output pixel's sources in brief, when there are at most two: `first`
  // weighted w0 and `second` weighted 256 - w0 (the same pixel when one).
  struct Tap {
    int32_t first, second;
    uint32_t w0;
  };

  void Configure(int source, int output);

  int Source() const { return source_; }
  int Output() const { return output_; }
  int First(int o) const { return first_[size_t(o)]; }
  int Count(int o) const { return count_[size_t(o)]; }
  const uint16_t* Weights(int o) const { return weights_.data() + start_[size_t(o)]; }
  const Tap* Taps() const { return taps_.data(); }
  // Each tap's weights as eight 16-bit lanes: w0 four times (one for each
  // byte of a pixel), then 256 - w0 four times.
  const uint64_t* PairWeights() const { return pairs_.data(); }
  int MaxCount() const { return maxCount_; }
  bool Single() const { return single_; }  // every output pixel takes one source pixel
  // The output pixels [*o0, *o1) that source pixels [s0, s1) contribute to.
  void OutputRange(int s0, int s1, int* o0, int* o1) const;
  // The source pixel under the centre of output pixel o; outside 0..Source()-1
  // for an o outside 0..Output()-1.
  int SourceAt(int o) const;

 private:
  int source_ = 0, output_ = 0;
  int64_t k_ = 1;  // the whole factor of the nearest-neighbour enlargement
  std::vector<int> first_, count_, start_;
  std::vector<uint16_t> weights_;
  std::vector<Tap> taps_;
  std::vector<uint64_t> pairs_;  // two to a tap
  int maxCount_ = 1;
  bool single_ = true;
};

class RenderHelpers;

class ScreenScaler {
 public:
  ScreenScaler();
  ~ScreenScaler();
  ScreenScaler(const ScreenScaler&) = delete;
  ScreenScaler& operator=(const ScreenScaler&) = delete;

  // A source of sw x sh pixels shown in an output of ow x oh.
  void Configure(int sw, int sh, int ow, int oh);

  int SourceWidth() const { return x_.Source(); }
  int SourceHeight() const { return y_.Source(); }
  int OutputWidth() const { return ow_; }
  int OutputHeight() const { return oh_; }
  // Where the picture lies in the output; the rest is letterbox.
  PixelRect Picture() const { return picture_; }
  // The output pixels that a change of the source rectangle alters.
  PixelRect OutputOf(PixelRect source) const;
  // Output pixels r (output coordinates, inside Picture(), as OutputOf gives
  // them) made from the source: `src` is source pixel (0, 0), `dst` where
  // output pixel (r.x, r.y) goes, pitches in pixels. The four bytes of each
  // pixel are blended alike. A large render is shared, by bands of rows,
  // with helper threads (on a machine with cores to spare); the pixels are
  // the same either way.
  void Render(const uint32_t* src, int srcPitch, PixelRect r, uint32_t* dst, int dstPitch) const;
  // A present's several rectangles at once, each given as Render takes it
  // (`dst` where its output pixel (r.x, r.y) goes, the same pitch for all):
  // together they are shared with the helpers when they are many pixels in
  // all, though each alone would be too few. Rectangles may overlap where
  // neighbouring changes blend: every pixel comes out the same as from
  // Render, whichever of them writes it.
  struct Area {
    PixelRect r;
    uint32_t* dst;
  };
  void RenderAll(const uint32_t* src, int srcPitch, const std::vector<Area>& areas, int dstPitch) const;
  // The source position under an output position; letterbox positions fall
  // outside the source.
  void ToSource(int ox, int oy, int* sx, int* sy) const;

 private:
  ScaleAxis x_, y_;
  int ow_ = 0, oh_ = 0;
  PixelRect picture_;
  mutable std::vector<uint16_t> rows_;  // horizontally scaled source rows, reused between renders
  mutable std::unique_ptr<RenderHelpers> helpers_;  // made at the first large render
};

// An ARGB picture (straight alpha) scaled to ow x oh in the same way,
// blended with premultiplied alpha so that transparent pixels lend no color.
std::vector<uint32_t> ScalePicture(const uint32_t* argb, int w, int h, int ow, int oh);

}  // namespace hb::backend
