/*
 * Finds the samples of a PCM sound inside a RIFF image without copying them. ParseWave has
 * DeclaredSize judge the header, walks the chunks until it holds both a format and a data chunk,
 * then checks the format fields. Only after that does it fill in pcm, so a refused image leaves
 * pcm untouched.
 */
#include "hb_testing.h"

#include <cstring>

namespace hb::mm {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr int kLowestRate = 1000, kHighestRate = 192000;
constexpr size_t kRiffHeader = 12, kChunkHeader = 8, kPcmFormatSize = 16;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
bool Is(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

size_t DeclaredSize(const uint8_t* image) {
  if (!image || !Is(image, "RIFF") || !Is(image + 8, "WAVE")) return 0;
  return size_t(Le32(image + 4)) + 8;
}

bool ParseWave(const uint8_t* image, size_t size, backend::PcmSound* pcm) {
  if (!image || size < kRiffHeader || DeclaredSize(image) == 0) return false;
  const size_t declared = DeclaredSize(image);
  // A size field of 3 declares 11 bytes, less than the header itself. Bytes past the declared end
  // are ignored.
  if (declared < kRiffHeader || declared > size) return false;
  const size_t end = declared;

  const uint8_t* format = nullptr;
  const uint8_t* data = nullptr;
  size_t dataBytes = 0;
  for (size_t at = kRiffHeader; at + kChunkHeader <= end && !(format && data);) {
    const uint8_t* chunk = image + at;
    const size_t body = at + kChunkHeader;
    const size_t length = Le32(chunk + 4);
    // The loop condition keeps body at or below end, so the subtraction cannot wrap.
    if (length > end - body) return false;
    if (Is(chunk, "fmt ") && !format) {
      if (length < kPcmFormatSize) return false;
      format = image + body;
    } else if (Is(chunk, "data") && !data) {
      data = image + body;
      dataBytes = length;
    }
    // Chunks are word-aligned; a pad byte missing after the last is no harm.
    at = body + length + (length & 1);
  }
  if (!format || !data) return false;

  const uint16_t tag = Le16(format);
  const int channels = Le16(format + 2);
  const uint32_t rate = Le32(format + 4);
  const int blockAlign = Le16(format + 12);
  const int bits = Le16(format + 14);
  if (tag != kFormatPcm || channels < 1 || channels > 2 || (bits != 8 && bits != 16)) return false;
  if (rate < uint32_t(kLowestRate) || rate > uint32_t(kHighestRate)) return false;
  if (blockAlign != channels * bits / 8) return false;

  pcm->rate = int(rate);
  pcm->channels = channels;
  pcm->bits = bits;
  pcm->data = data;
  // A partial last frame is dropped: 4103 bytes of 16-bit stereo, 4 to a frame, become 4100. The
  // blockAlign check above rules out a zero divisor.
  pcm->bytes = dataBytes - dataBytes % size_t(blockAlign);
  return true;
}

}  // namespace hb::mm
