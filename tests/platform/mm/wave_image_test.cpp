// Reading WAVE images: what is taken, what is refused, and that nothing is
// read outside the image whatever its bytes say.
#include "hb_testing.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/mm/wave_fixture.h"

using namespace mmtest;
using hb::backend::PcmSound;

namespace {

// Parses a copy in a heap block of exactly the image's size, so that a read
// past its end is caught by the address sanitizer.
bool Parse(const std::vector<uint8_t>& image, PcmSound* pcm, const uint8_t** base = nullptr) {
  // The block is static so that pcm->data and *base stay valid after the return. The next call
  // frees it, so a result has to be checked before Parse runs again.
  static std::unique_ptr<uint8_t[]> copy;
  // An empty image still gets a one-byte block, so the parser is handed a real pointer together
  // with a size of 0.
  copy.reset(new uint8_t[image.size() ? image.size() : 1]);
  std::copy(image.begin(), image.end(), copy.get());
  if (base) *base = copy.get();
  return hb::mm::ParseWave(copy.get(), image.size(), pcm);
}

// The expected `bytes` count whole frames only: 441 mono 16-bit frames give 882, and 3 stereo ones
// give 12. With data before fmt, the parser cannot judge the data chunk until it has gone on to
// find the format.
TEST(WaveImage, TakesPcmSoundsAndSkipsWhatItDoesNotKnow) {
  Chunk list{"LIST", {'I', 'N', 'F', 'O', 'x'}};  // odd length: a pad byte follows
  Chunk eighteen = Format(1, 1, 22050, 16);
  eighteen.body.insert(eighteen.body.end(), {0, 0});  // cbSize of a WAVEFORMATEX
  Chunk odd = Data16(10);
  // 10 frames are 20 bytes, so the chunk now holds 21 and the expected size goes back to 20.
  odd.body.push_back(0x7F);  // half a frame at the end
  // A frame of 8-bit stereo is 2 bytes, so 301 bytes hold 150 frames and one byte over: 300 are
  // expected.
  Chunk eightBit{"data", std::vector<uint8_t>(301, 128)};
  const struct {
    const char* what;
    std::vector<uint8_t> image;
    int rate, channels, bits;
    size_t bytes;
  } cases[] = {
      {"plain", Wave(441), 22050, 1, 16, 882},
      {"8-bit stereo, odd data", Riff({Format(1, 2, 11025, 8), eightBit}), 11025, 2, 8, 300},
      {"a chunk before fmt", Riff({list, Format(1, 1, 22050, 16), Data16(4)}), 22050, 1, 16, 8},
      {"data before fmt", Riff({Data16(4), Format(1, 1, 22050, 16)}), 22050, 1, 16, 8},
      {"an 18-byte fmt", Riff({eighteen, Data16(4)}), 22050, 1, 16, 8},
      {"a partial frame", Riff({Format(1, 1, 22050, 16), odd}), 22050, 1, 16, 20},
      {"stereo at 48 kHz", Riff({Format(1, 2, 48000, 16), Data16(3, 2)}), 48000, 2, 16, 12},
      {"no sound at all", Riff({Format(1, 1, 22050, 16), Chunk{"data", {}}}), 22050, 1, 16, 0},
  };
  for (const auto& c : cases) {
    PcmSound pcm;
    const uint8_t* base = nullptr;
    ASSERT_TRUE(Parse(c.image, &pcm, &base)) << c.what;
    EXPECT_EQ(pcm.rate, c.rate) << c.what;
    EXPECT_EQ(pcm.channels, c.channels) << c.what;
    EXPECT_EQ(pcm.bits, c.bits) << c.what;
    EXPECT_EQ(pcm.bytes, c.bytes) << c.what;
    // The sound can't start at the base, since headers come first, but it may end exactly where
    // the image does. An empty data chunk at the end still needs a pointer within these bounds.
    EXPECT_TRUE(pcm.data > base && pcm.data + pcm.bytes <= base + c.image.size()) << c.what;
  }
}

// Format gets an explicit block align where the computed one would be wrong as well: 12-bit mono
// would give 1, so 2 is passed and the bit depth alone is the reason to refuse.
TEST(WaveImage, RefusesMalformedImages) {
  Chunk shortFormat = Format(1, 1, 22050, 16);
  // 14 bytes leave out the last field, the bits per sample.
  shortFormat.body.resize(14);
  Chunk longFormat = Format(1, 1, 22050, 16);
  longFormat.declared = 4000;
  Chunk longData = Data16(10);
  // One byte more than the 20 in the body. The chunk is the last one, so that byte lies just past
  // the image.
  longData.declared = 21;
  Chunk hugeData = Data16(10);
  // `declared` is 64 bits wide, so this stays a positive size and isn't taken for the -1 that
  // means the body's own. Added to an offset in 32 bits, it would wrap around.
  hugeData.declared = 0xFFFFFFFF;
  std::vector<uint8_t> notRiff = Wave(10);
  notRiff[0] = 'X';
  // 64 bytes: 12 of RIFF header, 24 of fmt chunk, 8 of data header and 20 of samples. The correct
  // RIFF size is 56, so declaring 64 reaches 8 bytes too far, and 4 + 24 stops just before the
  // data chunk.
  const std::vector<uint8_t> good = Wave(10);
  const struct {
    const char* what;
    std::vector<uint8_t> image;
  } cases[] = {
      {"empty", {}},
      {"shorter than a RIFF header", std::vector<uint8_t>(good.begin(), good.begin() + 11)},
      {"not RIFF", notRiff},
      {"not WAVE", Riff({Format(1, 1, 22050, 16), Data16(10)}, -1, "AVI ")},
      {"RIFF size beyond the image", Riff({Format(1, 1, 22050, 16), Data16(10)}, int64_t(good.size()))},
      {"RIFF size below its own header", Riff({Format(1, 1, 22050, 16), Data16(10)}, 3)},
      {"RIFF size ends before data", Riff({Format(1, 1, 22050, 16), Data16(10)}, 4 + 24)},
      {"no fmt", Riff({Data16(10)})},
      {"no data", Riff({Format(1, 1, 22050, 16)})},
      {"fmt too short", Riff({shortFormat, Data16(10)})},
      {"fmt beyond the image", Riff({longFormat, Data16(10)})},
      {"data beyond the image", Riff({Format(1, 1, 22050, 16), longData})},
      {"data size near 4 GB", Riff({Format(1, 1, 22050, 16), hugeData})},
      {"floating point", Riff({Format(3, 1, 22050, 32), Data16(10)})},
      {"compressed", Riff({Format(2, 1, 22050, 4, 256), Data16(10)})},
      {"no channels", Riff({Format(1, 0, 22050, 16, 2), Data16(10)})},
      {"three channels", Riff({Format(1, 3, 22050, 16), Data16(10, 3)})},
      {"12 bits", Riff({Format(1, 1, 22050, 12, 2), Data16(10)})},
      {"24 bits", Riff({Format(1, 1, 22050, 24), Data16(10)})},
      {"rate 0", Riff({Format(1, 1, 0, 16), Data16(10)})},
      {"rate 500", Riff({Format(1, 1, 500, 16), Data16(10)})},
      {"rate 1 MHz", Riff({Format(1, 1, 1000000, 16), Data16(10)})},
      {"block align wrong", Riff({Format(1, 2, 22050, 16, 2), Data16(10, 2)})},
  };
  for (const auto& c : cases) {
    PcmSound pcm;
    EXPECT_FALSE(Parse(c.image, &pcm)) << c.what;
  }
}

TEST(WaveImage, ACutImageIsRefusedAndNeverReadPastItsEnd) {
  // The RIFF size stays that of the full 96 bytes in each cut copy, so even a cut that falls
  // between two chunks has to be refused.
  const std::vector<uint8_t> image = Riff({Chunk{"LIST", {1, 2, 3}}, Format(1, 1, 22050, 16), Data16(20)});
  for (size_t n = 0; n < image.size(); ++n) {
    PcmSound pcm;
    EXPECT_FALSE(Parse(std::vector<uint8_t>(image.begin(), image.begin() + n), &pcm)) << n << " bytes";
  }
}

// Random bytes changed in a good image: whatever is accepted lies inside it.
TEST(WaveImage, DamagedImagesNeverPointOutsideThemselves) {
  // The sample data starts at byte 56 (12 + 12 + 24 + 8), so the first 60 bytes cover all the
  // headers and one frame.
  const std::vector<uint8_t> good = Riff({Chunk{"LIST", {1, 2, 3}}, Format(1, 2, 22050, 16), Data16(8, 2)});
  uint32_t state = 12345;
  // A fixed seed makes each run do the same damage, so a round number in a failure can be
  // reproduced. The upper 16 bits are used because the low bits of such a generator repeat
  // quickly.
  auto next = [&] { return (state = state * 1103515245u + 12345u) >> 16; };
  int accepted = 0;
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint8_t> image = good;
    const int changes = 1 + int(next() % 4);
    for (int i = 0; i < changes; ++i) {
      // Mostly the headers, where a wrong byte matters.
      const size_t at = next() % 3 ? next() % 60 : next() % image.size();
      // The remainder keeps the index inside the image even if the good image is ever made shorter
      // than 60 bytes.
      image[at % image.size()] = uint8_t(next());
    }
    PcmSound pcm;
    const uint8_t* base = nullptr;
    if (!Parse(image, &pcm, &base)) continue;
    ++accepted;
    ASSERT_TRUE(pcm.data >= base && pcm.bytes <= size_t(base + image.size() - pcm.data)) << "round " << round;
    // A frame here is channels * bits / 8 bytes, 4 for the undamaged format, and damage to the
    // format must not leave a part of one at the end.
    ASSERT_EQ(pcm.bytes % size_t(pcm.channels * pcm.bits / 8), 0u) << "round " << round;
  }
  // If all images were refused, the checks above would never run and the test would pass without
  // testing anything.
  EXPECT_GT(accepted, 0) << "the damage should leave some images playable";
}

}  // namespace
