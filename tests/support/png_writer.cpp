/*
 * Builds the whole PNG in memory, then writes it in one call. WritePng turns the pixels into RGB
 * rows, Zlib wraps those in stored blocks, and Chunk frames each part with its length and
 * checksum. Put32 writes the big-endian numbers they share.
 */
#include "support/png_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace hb::testing {
namespace {

uint32_t Crc32(const unsigned char* data, size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Inverting on entry and exit lets a returned value be passed back as `crc` to carry on over
  // more data.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void Put32(std::vector<unsigned char>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((unsigned char)(v >> shift));
}

void Chunk(std::vector<unsigned char>& out, const char type[4], const std::vector<unsigned char>& data) {
  Put32(out, uint32_t(data.size()));
  // The checksum covers the type and the data but not the length, so it starts here.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<unsigned char> Zlib(const std::vector<unsigned char>& raw) {
  std::vector<unsigned char> z{0x78, 0x01};
  size_t pos = 0;
  // A stored block's length has 16 bits, so 70000 bytes become a block of 65535 flagged 0 and a
  // last one of 4465 flagged 1. Empty input still gets its one final block.
  do {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back((unsigned char)(n & 0xFF));
    z.push_back((unsigned char)(n >> 8));
    z.push_back((unsigned char)(~n & 0xFF));
    z.push_back((unsigned char)((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
    pos += n;
  } while (pos < raw.size());
  uint32_t a = 1, b = 0;
  // `b` adds the `a` just updated, so the order matters; reducing at each byte keeps both sums
  // from overflowing.
  for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  Put32(z, b << 16 | a);
  return z;
}

}  // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  std::vector<unsigned char> raw;
  raw.reserve(size_t(height) * (size_t(width) * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
      raw.push_back((unsigned char)(p >> 16));
      raw.push_back((unsigned char)(p >> 8));
      raw.push_back((unsigned char)p);
    }
  }
  std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  Put32(header, uint32_t(width));
  Put32(header, uint32_t(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Zlib(raw));
  Chunk(png, "IEND", {});

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // The file is closed even after a short write, and a failure to flush on closing also counts.
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace hb::testing
