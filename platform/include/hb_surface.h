// A 32-bit XRGB pixel surface: what bitmaps, window backing stores and the
// composed screen are made of, and what the backend shows. Pixels are
// 0x00RRGGBB, top row first. It sits with the backend, at the bottom of the
// layer, so that everything above shares it without the backend looking up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hb::backend {

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  Surface() = default;
  Surface(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

  uint32_t* Row(int y) { return pixels.data() + size_t(y) * size_t(width); }
  const uint32_t* Row(int y) const { return pixels.data() + size_t(y) * size_t(width); }
  uint32_t At(int x, int y) const { return Row(y)[x]; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

}  // namespace hb::backend
