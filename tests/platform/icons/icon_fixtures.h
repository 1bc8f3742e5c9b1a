// Builds small .cur and .ico files in memory, one directory entry per image,
// laid out as the file format stores them (bottom-up rows, AND mask after the
// colour bits), so that the decoder is checked against the format and not
// against itself.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace fixtures {

struct Image {
  int width = 0, height = 0, bpp = 32;
  int hotX = 0, hotY = 0;  // cursor files only
  // Top row first. 32 bits: 0xAARRGGBB. 1 bit: the colour index (0 or 1).
  std::function<uint32_t(int x, int y)> colour;
  std::function<bool(int x, int y)> mask;  // AND bit: true where the screen shows through
};

inline void Put16(std::vector<unsigned char>& v, uint32_t x) { v.push_back(x & 0xFF), v.push_back((x >> 8) & 0xFF); }
inline void Put32(std::vector<unsigned char>& v, uint32_t x) { Put16(v, x & 0xFFFF), Put16(v, x >> 16); }

inline std::vector<unsigned char> ImageBits(const Image& im) {
  std::vector<unsigned char> v;
  Put32(v, 40);
  Put32(v, uint32_t(im.width));
  Put32(v, uint32_t(im.height * 2));
  Put16(v, 1);
  Put16(v, uint32_t(im.bpp));
  for (int i = 0; i < 6; ++i) Put32(v, 0);  // BI_RGB, sizes, resolution, colours
  if (im.bpp == 1) {
    Put32(v, 0x000000);  // index 0 black
    Put32(v, 0xFFFFFF);  // index 1 white
  }
  size_t stride = (size_t(im.width) * size_t(im.bpp) + 31) / 32 * 4;
  size_t maskStride = (size_t(im.width) + 31) / 32 * 4;
  for (int y = im.height - 1; y >= 0; --y) {
    std::vector<unsigned char> row(stride, 0);
    for (int x = 0; x < im.width; ++x) {
      uint32_t c = im.colour(x, y);
      if (im.bpp == 32) {
        row[size_t(x) * 4 + 0] = c & 0xFF, row[size_t(x) * 4 + 1] = (c >> 8) & 0xFF;
        row[size_t(x) * 4 + 2] = (c >> 16) & 0xFF, row[size_t(x) * 4 + 3] = (c >> 24) & 0xFF;
      } else if (c) {
        row[size_t(x) / 8] |= (unsigned char)(0x80 >> (x % 8));
      }
    }
    v.insert(v.end(), row.begin(), row.end());
  }
  for (int y = im.height - 1; y >= 0; --y) {
    std::vector<unsigned char> row(maskStride, 0);
    for (int x = 0; x < im.width; ++x) {
      if (im.mask && im.mask(x, y)) row[size_t(x) / 8] |= (unsigned char)(0x80 >> (x % 8));
    }
    v.insert(v.end(), row.begin(), row.end());
  }
  return v;
}

// type 1: icon, 2: cursor.
inline std::vector<unsigned char> IconFile(int type, const std::vector<Image>& images) {
  std::vector<unsigned char> v;
  Put16(v, 0);
  Put16(v, uint32_t(type));
  Put16(v, uint32_t(images.size()));
  std::vector<std::vector<unsigned char>> bits;
  for (const Image& im : images) bits.push_back(ImageBits(im));
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const Image& im = images[i];
    v.push_back((unsigned char)(im.width & 0xFF));
    v.push_back((unsigned char)(im.height & 0xFF));
    v.push_back(im.bpp == 1 ? 2 : 0);
    v.push_back(0);
    Put16(v, type == 2 ? uint32_t(im.hotX) : 1);
    Put16(v, type == 2 ? uint32_t(im.hotY) : uint32_t(im.bpp));
    Put32(v, uint32_t(bits[i].size()));
    Put32(v, offset);
    offset += uint32_t(bits[i].size());
  }
  for (auto& b : bits) v.insert(v.end(), b.begin(), b.end());
  return v;
}

}  // namespace fixtures
