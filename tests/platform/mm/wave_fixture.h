// Small WAVE images built in the test, chunk by chunk, so that each case can
// break exactly one thing.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mmtest {

inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

struct Chunk {
  std::string id;
  std::vector<uint8_t> body;
  int64_t declared = -1;  // the size written in its header (-1: the body's)
};

inline Chunk Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
  Chunk c{"fmt ", {}};
  const uint16_t align = uint16_t(blockAlign >= 0 ? blockAlign : channels * bits / 8);
  Put16(c.body, tag);
  Put16(c.body, channels);
  Put32(c.body, rate);
  Put32(c.body, rate * align);
  Put16(c.body, align);
  Put16(c.body, bits);
  return c;
}

// `frames` of a quiet 16-bit tone, `phase` telling one sound from another.
inline Chunk Data16(int frames, int channels = 1, int phase = 0) {
  Chunk c{"data", {}};
  for (int i = 0; i < frames * channels; ++i) Put16(c.body, uint16_t(int16_t(8000 * std::sin(0.1 * (i + phase)))));
  return c;
}

inline std::vector<uint8_t> Riff(const std::vector<Chunk>& chunks, int64_t declared = -1, const char* form = "WAVE") {
  std::vector<uint8_t> b;
  for (char ch : std::string("RIFF")) b.push_back(uint8_t(ch));
  Put32(b, 0);
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(form[i]));
  for (const Chunk& c : chunks) {
    for (char ch : c.id) b.push_back(uint8_t(ch));
    Put32(b, uint32_t(c.declared >= 0 ? c.declared : int64_t(c.body.size())));
    b.insert(b.end(), c.body.begin(), c.body.end());
    if (c.body.size() & 1) b.push_back(0);
  }
  const uint32_t size = uint32_t(declared >= 0 ? declared : int64_t(b.size()) - 8);
  for (int i = 0; i < 4; ++i) b[4 + size_t(i)] = uint8_t(size >> (8 * i));
  return b;
}

// A good sound: 16-bit mono at 22,050 Hz.
inline std::vector<uint8_t> Wave(int frames = 441, int phase = 0) {
  return Riff({Format(1, 1, 22050, 16), Data16(frames, 1, phase)});
}

}  // namespace mmtest
