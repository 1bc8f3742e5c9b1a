// The sound effects as the program carries them: every id loads, in the
// format and length it is meant to have, audible, unclipped, centred, at rest
// where it starts and ends, and the loops meet themselves; the fill sounds are
// equally loud and each is a sound of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <set>

#include "hb_platform.h"
#include "hb_testing.h"
#include "page/sounds.h"

hb::kernel::ResourceTable HueberryResources();

namespace {

std::vector<double> Samples(const hb::backend::PcmSound& pcm) {
  std::vector<double> x;
  if (pcm.bits == 8) {
    for (size_t i = 0; i < pcm.bytes; ++i) x.push_back((pcm.data[i] - 128) / 128.0);
  } else {
    for (size_t i = 0; i + 1 < pcm.bytes; i += 2) x.push_back(int16_t(pcm.data[i] | pcm.data[i + 1] << 8) / 32768.0);
  }
  return x;
}

std::vector<double> SamplesOf(int id) {
  const auto* image = static_cast<const uint8_t*>(lpSounds[id]);
  hb::backend::PcmSound pcm;
  if (!image || !hb::mm::ParseWave(image, hb::mm::DeclaredSize(image), &pcm)) return {};
  return Samples(pcm);
}

// Loudness of a short sound: the rms level, in dB of full scale, over its
// active part, the 10 ms blocks that come within 20 dB of its loudest block.
// A long ring-out or a pause does not make a sound count as quieter.
double ActiveLevelDb(const std::vector<double>& x) {
  const size_t block = 22050 / 100;
  std::vector<double> powers;
  for (size_t at = 0; at + block <= x.size(); at += block) {
    double p = 0;
    for (size_t i = at; i < at + block; ++i) p += x[i] * x[i];
    powers.push_back(p / double(block));
  }
  const double loudest = *std::max_element(powers.begin(), powers.end());
  double sum = 0;
  int count = 0;
  for (double p : powers) {
    if (p >= loudest / 100) sum += p, ++count;
  }
  return 10 * std::log10(sum / count);
}

// What the ear follows: the level in 24 bands from 200 Hz to 8 kHz, spaced
// evenly in pitch, every 11.6 ms, in dB over a 50 dB range.
std::vector<double> Spectrogram(const std::vector<double>& x) {
  const int frame = 512, hop = 256, bands = 24;
  std::vector<double> out;
  for (size_t at = 0; at + frame <= x.size(); at += hop) {
    for (int b = 0; b < bands; ++b) {
      const double hz = 200 * std::pow(40.0, (b + 0.5) / bands);
      const double c = 2 * std::cos(2 * std::numbers::pi * hz / 22050);
      double s1 = 0, s2 = 0;
      for (int i = 0; i < frame; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (frame - 1));
        const double s0 = x[at + size_t(i)] * hann + c * s1 - s2;
        s2 = s1;
        s1 = s0;
      }
      const double magnitude = std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / (frame / 4.0);
      out.push_back(std::max(20 * std::log10(magnitude + 1e-9), -50.0));
    }
  }
  return out;
}

// The correlation of two spectrograms over the time both last.
double Likeness(const std::vector<double>& a, const std::vector<double>& b) {
  const size_t n = std::min(a.size(), b.size());
  double ma = 0, mb = 0;
  for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
  ma /= double(n);
  mb /= double(n);
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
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
      const double seconds = double(x.size()) / 22050;
      EXPECT_GE(seconds, kind.shortest - 0.001) << "sound " << id;
      EXPECT_LE(seconds, kind.longest + 0.001) << "sound " << id;

      double peak = 0, power = 0, sum = 0, largestStep = 0, largestBend = 0;
      for (size_t i = 0; i < x.size(); ++i) {
        peak = std::max(peak, std::abs(x[i]));
        power += x[i] * x[i];
        sum += x[i];
        if (i) largestStep = std::max(largestStep, std::abs(x[i] - x[i - 1]));
        if (i >= 2) largestBend = std::max(largestBend, std::abs(x[i] - 2 * x[i - 1] + x[i - 2]));
      }
      EXPECT_LT(peak, 0.9) << "sound " << id << " comes near clipping";
      EXPECT_GT(std::sqrt(power / double(x.size())), 0.02) << "sound " << id << " is all but silent";
      // 0.002 is -54 dB of full scale, a quarter of an 8-bit step.
      EXPECT_LT(std::abs(sum / double(x.size())), 0.002) << "sound " << id << " is off centre (DC offset)";
      const size_t n = x.size();
      if (kind.loop) {
        // Played round, the step and the bend across the join are no larger
        // than anywhere inside the loop.
        EXPECT_LE(std::abs(x.front() - x.back()), largestStep) << "loop " << id << " jumps where its end meets its start";
        EXPECT_LE(std::abs(x[0] - 2 * x[n - 1] + x[n - 2]), largestBend) << "loop " << id << " kinks at its join";
        EXPECT_LE(std::abs(x[1] - 2 * x[0] + x[n - 1]), largestBend) << "loop " << id << " kinks at its join";
      } else {
        // The first and the last millisecond stay below -40 dB: the sound
        // comes in and goes out without a click.
        const size_t ms = 22050 / 1000;
        double first = 0, last = 0;
        for (size_t i = 0; i < ms; ++i) {
          first = std::max(first, std::abs(x[i]));
          last = std::max(last, std::abs(x[n - 1 - i]));
        }
        EXPECT_LT(first, 0.01) << "sound " << id << " starts with a click";
        EXPECT_LT(last, 0.01) << "sound " << id << " ends with a click";
      }
      distinct.insert(x);
    }
  }
  EXPECT_EQ(distinct.size(), 38u) << "every sound is a sound of its own";
}

TEST_F(SoundResources, FillSoundsAreEquallyLoud) {
  double quietest = 0, loudest = -200;
  int quietestId = 0, loudestId = 0;
  for (int id = SOUND_FILL_FIRST; id <= SOUND_FILL_LAST; ++id) {
    const std::vector<double> x = SamplesOf(id);
    ASSERT_FALSE(x.empty()) << "sound " << id;
    const double level = ActiveLevelDb(x);
    if (level < quietest || quietestId == 0) quietest = level, quietestId = id;
    if (level > loudest) loudest = level, loudestId = id;
  }
  EXPECT_LE(loudest - quietest, 3.0) << "sound " << loudestId << " at " << loudest << " dB against sound " << quietestId
                                     << " at " << quietest << " dB";
  EXPECT_GT(quietest, -20.0) << "the fill sounds are kept well above the 8-bit noise";
}

// The same figure on the same instrument, played a little faster or slower,
// comes out above 0.9; the same figure moved a semitone, or on another of
// the instruments, already falls below it.
TEST_F(SoundResources, NoTwoFillSoundsAreNearCopies) {
  std::vector<std::vector<double>> pictures;
  for (int id = SOUND_FILL_FIRST; id <= SOUND_FILL_LAST; ++id) {
    const std::vector<double> x = SamplesOf(id);
    ASSERT_FALSE(x.empty()) << "sound " << id;
    pictures.push_back(Spectrogram(x));
  }
  for (size_t a = 0; a < pictures.size(); ++a) {
    for (size_t b = a + 1; b < pictures.size(); ++b) {
      EXPECT_LT(Likeness(pictures[a], pictures[b]), 0.9)
          << "sounds " << a + SOUND_FILL_FIRST << " and " << b + SOUND_FILL_FIRST << " sound alike";
    }
  }
}

TEST_F(SoundResources, ClearWaveHoldsTheBytesOfTheClearStart) {
  HRSRC byName = FindResourceA(nullptr, "CLEARWAVE", "WAVE");
  HRSRC byId = FindResourceA(nullptr, MAKEINTRESOURCEA(SOUND_CLEAR_START), "WAVE");
  ASSERT_NE(byName, nullptr);
  ASSERT_NE(byId, nullptr);
  ASSERT_EQ(SizeofResource(nullptr, byName), SizeofResource(nullptr, byId));
  EXPECT_EQ(std::memcmp(LockResource(LoadResource(nullptr, byName)), LockResource(LoadResource(nullptr, byId)),
                        SizeofResource(nullptr, byId)),
            0);
  EXPECT_EQ(LockResource(LoadResource(nullptr, byId)), lpSounds[SOUND_CLEAR_START]);
}

}  // namespace
