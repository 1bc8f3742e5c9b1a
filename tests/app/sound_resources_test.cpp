// The sound effects as the program carries them: every id loads, in the
// format and length it is meant to have, audible, unclipped, and the loops
// meet themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "hb_platform.h"
#include "kernel/resources.h"
#include "mm/wave_image.h"
#include "page/sounds.h"

// Loads the sound effects from the program's resources and checks the samples of each. The fixture
// installs the resource table and then calls LoadSounds, after which the tests read the sounds
// through lpSounds by id. Samples brings 8-bit and 16-bit data to one scale, so the same limits on
// loudness and steps serve both. The last test compares two resources, one found by name and one
// by id, byte for byte.
hb::kernel::ResourceTable HueberryResources();

namespace {

std::vector<double> Samples(const hb::backend::PcmSound& pcm) {
  std::vector<double> x;
  if (pcm.bits == 8) {
    // 8-bit samples are unsigned with silence at 128: 0 becomes -1.0, 128 becomes 0 and 255 about
    // 0.992.
    for (size_t i = 0; i < pcm.bytes; ++i) x.push_back((pcm.data[i] - 128) / 128.0);
  } else {
    // Low byte first, then signed: the bytes 00 80 make 0x8000, which is -32768 and so -1.0. An
    // odd last byte is left out.
    for (size_t i = 0; i + 1 < pcm.bytes; i += 2) x.push_back(int16_t(pcm.data[i] | pcm.data[i + 1] << 8) / 32768.0);
  }
  return x;
}

class SoundResources : public testing::Test {
 protected:
  void SetUp() override {
    hb::kernel::InstallResources(HueberryResources());
    LoadSounds(GetModuleHandleA(nullptr));
  }
};

TEST_F(SoundResources, EverySoundHasItsFormatAndLengthAndIsHeardCleanly) {
  const struct {
    // Both ends of the id range are included.
    int first, last, bits;
    double shortest, longest;  // seconds
    bool loop;
  } kinds[] = {
      {SOUND_FILL_FIRST, 4, 16, 0.45, 0.45, false},
      {5, SOUND_FILL_LAST, 8, 0.42, 0.47, false},
      {SOUND_FILL_LOOP, SOUND_CLEAR_LOOP, 16, 0.05, 0.05, true},
      {SOUND_CLEAR_START, SOUND_CLEAR_START, 16, 0.41, 0.41, false},
      {SOUND_CLICK, SOUND_CLICK, 16, 0.10, 0.10, false},
  };
  // The set compares whole sample vectors, so two ids with equal sound fall into one entry and
  // lower the final count.
  std::set<std::vector<double>> distinct;
  for (const auto& kind : kinds) {
    for (int id = kind.first; id <= kind.last; ++id) {
      ASSERT_NE(lpSounds[id], nullptr) << "sound " << id;
      const auto* image = static_cast<const uint8_t*>(lpSounds[id]);
      hb::backend::PcmSound pcm;
      ASSERT_TRUE(hb::mm::ParseWave(image, hb::mm::DeclaredSize(image), &pcm)) << "sound " << id;
      EXPECT_EQ(pcm.rate, 22050) << "sound " << id;
      EXPECT_EQ(pcm.channels, 1) << "sound " << id;
      EXPECT_EQ(pcm.bits, kind.bits) << "sound " << id;
      const std::vector<double> x = Samples(pcm);
      // One channel, so samples divided by the rate are seconds. The tolerance of 0.001 below is
      // about 22 samples.
      const double seconds = double(x.size()) / 22050;
      EXPECT_GE(seconds, kind.shortest - 0.001) << "sound " << id;
      EXPECT_LE(seconds, kind.longest + 0.001) << "sound " << id;

      double peak = 0, power = 0, largestStep = 0;
      for (size_t i = 0; i < x.size(); ++i) {
        peak = std::max(peak, std::abs(x[i]));
        power += x[i] * x[i];
        if (i) largestStep = std::max(largestStep, std::abs(x[i] - x[i - 1]));
      }
      EXPECT_LT(peak, 0.9) << "sound " << id << " comes near clipping";
      // The root mean square, not the peak, so a single spike in silence does not pass as a sound.
      EXPECT_GT(std::sqrt(power / double(x.size())), 0.02) << "sound " << id << " is all but silent";
      // The step heard when a loop goes from its last sample back to its first; it may be no
      // larger than the largest step inside the loop.
      const double join = std::abs(x.front() - x.back());
      if (kind.loop) {
        EXPECT_LE(join, largestStep) << "loop " << id << " jumps where its end meets its start";
      } else {
        EXPECT_LT(std::abs(x.front()), 0.01) << "sound " << id << " starts with a click";
        EXPECT_LT(std::abs(x.back()), 0.01) << "sound " << id << " ends with a click";
      }
      distinct.insert(x);
    }
  }
  EXPECT_EQ(distinct.size(), 38u) << "every sound is a sound of its own";
}

TEST_F(SoundResources, ClearWaveHoldsTheBytesOfTheClearStart) {
  HRSRC byName = FindResourceA(nullptr, "CLEARWAVE", "WAVE");
  HRSRC byId = FindResourceA(nullptr, MAKEINTRESOURCEA(SOUND_CLEAR_START), "WAVE");
  ASSERT_NE(byName, nullptr);
  ASSERT_NE(byId, nullptr);
  // Sizes must agree first, since memcmp reads the same number of bytes from both.
  ASSERT_EQ(SizeofResource(nullptr, byName), SizeofResource(nullptr, byId));
  EXPECT_EQ(std::memcmp(LockResource(LoadResource(nullptr, byName)), LockResource(LoadResource(nullptr, byId)),
                        SizeofResource(nullptr, byId)),
            0);
  // Compares addresses: lpSounds points at the resource's own data, not at a copy.
  EXPECT_EQ(LockResource(LoadResource(nullptr, byId)), lpSounds[SOUND_CLEAR_START]);
}

}  // namespace
