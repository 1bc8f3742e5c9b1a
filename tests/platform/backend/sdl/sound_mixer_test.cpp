// The audio output's mixer on generated waves: a sound cut short (replaced,
// or a loop stopped) fades out instead of stopping mid-wave, a sound started
// comes in without a step, the music lies under the effects, and the limiter
// keeps any sum under full scale while leaving a quiet one untouched.
#include "backend/sdl/sound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

using hb::backend::Limiter;
using hb::backend::SoundMixer;

constexpr int kRate = 44100;

// `frames` frames of a sine on both channels; `phase` 0.25 starts it at its
// crest.
std::vector<int16_t> Tone(double hz, double amplitude, int frames, double phase = 0) {
  std::vector<int16_t> s(size_t(frames) * 2);
  for (int i = 0; i < frames; ++i)
    s[2 * size_t(i)] = s[2 * size_t(i) + 1] =
        int16_t(std::lround(amplitude * std::sin(2 * std::numbers::pi * (hz * i / kRate + phase))));
  return s;
}

int LargestStep(const std::vector<int16_t>& s) {
  int step = 0;
  for (size_t i = 2; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 2]));
  return step;
}

int Peak(const std::vector<int16_t>& s, size_t from = 0) {
  int p = 0;
  for (size_t i = from * 2; i < s.size(); ++i) p = std::max(p, std::abs(int(s[i])));
  return p;
}

// Mixes `frames` frames in device-sized blocks onto the end of `out`.
void Mix(SoundMixer& m, int frames, std::vector<int16_t>* out) {
  const size_t at = out->size();
  out->resize(at + size_t(frames) * 2);
  for (int done = 0; done < frames; done += 1024)
    m.Mix(out->data() + at + size_t(done) * 2, std::min(1024, frames - done));
}

// Each case starts a tone, cuts it mid-wave at a crest after 1,000 frames,
// as a click during a fill sound or the end of a fill does, and looks at
// every sample-to-sample step of the whole output: none is larger than the
// waves' own largest steps together (both sound at once while one fades out
// and the other fades in).
TEST(SoundMixer, ACutFadesOutInsteadOfStoppingMidWave) {
  const std::vector<int16_t> fill = Tone(441, 20000, 44100), click = Tone(551.25, 16000, 4420, 0.75);  // from a trough to a zero
  struct Case {
    const char* what;
    bool loop;
    bool replace;  // by the click; else stopped
  } cases[] = {
      {"a sound replaced by another", false, true},
      {"a loop replaced by another sound", true, true},
      {"a loop stopped", true, false},
      {"a sound stopped", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundMixer m(kRate);
    std::vector<int16_t> out;
    m.Play(fill, c.loop);
    Mix(m, 1025, &out);  // a crest of the fill's
    if (c.replace) m.Play(click, false);
    else m.Stop();
    EXPECT_EQ(m.Playing(), c.replace);
    Mix(m, 8000, &out);
    const int allowed = LargestStep(fill) + (c.replace ? LargestStep(click) : 0);
    EXPECT_LE(LargestStep(out), allowed);
    // The old sound is gone within the fade, 3 to 10 ms.
    if (!c.replace) {
      const size_t cut = 1025 + Limiter::kLookAhead;
      EXPECT_GT(Peak(std::vector<int16_t>(out.begin() + 2 * (cut + 110), out.begin() + 2 * (cut + 132))), 5000)
          << "faded faster than 3 ms";
      EXPECT_EQ(Peak(out, cut + 441), 0) << "still sounding 10 ms after the cut";
    }
  }
}

// A sound whose first sample is at its crest starts without a step, and its
// own attack is not dulled beyond the first 2 ms.
TEST(SoundMixer, ASoundStartsWithoutAStep) {
  const std::vector<int16_t> tone = Tone(220.5, 20000, 4450, 0.25);  // ends at a zero
  SoundMixer m(kRate);
  m.Play(tone, false);
  EXPECT_TRUE(m.Playing());
  std::vector<int16_t> out;
  Mix(m, 4400 + 200, &out);
  EXPECT_LE(LargestStep(out), LargestStep(tone));
  // Past the fade in and the limiter's delay, the sound itself.
  const int delay = Limiter::kLookAhead;
  for (int i = 200; i < 4400; i += 37) EXPECT_EQ(out[2 * size_t(i + delay)], tone[2 * size_t(i)]) << "frame " << i;
  EXPECT_FALSE(m.Playing()) << "it ended";
}

void Music(void* user, float* stereo, int frames) {
  auto* phase = static_cast<int*>(user);
  for (int i = 0; i < frames; ++i, ++*phase)
    stereo[2 * i] = stereo[2 * i + 1] = 0.25f * float(std::sin(2 * std::numbers::pi * 331 * *phase / kRate));
}

// The music plays with and without an effect over it, and stops at once
// when its renderer is taken away.
TEST(SoundMixer, TheMusicPlaysUnderTheEffects) {
  SoundMixer m(kRate);
  int phase = 0;
  m.SetMusic(Music, &phase);
  std::vector<int16_t> out;
  Mix(m, 4096, &out);
  EXPECT_NEAR(Peak(out), 8192, 100);
  m.Play(Tone(441, 8000, 8192), false);
  out.clear();
  Mix(m, 4096, &out);
  EXPECT_GT(Peak(out, 200), 8192 + 6000) << "the effect adds to the music";
  m.SetMusic(nullptr, nullptr);
  const int rendered = phase;
  out.clear();
  Mix(m, 2048, &out);
  EXPECT_EQ(phase, rendered) << "the music is no longer asked for";
}

// Music and an effect that together go over full scale: the output stays
// under it without ever clipping; a sum under the ceiling passes untouched.
TEST(Limiter, KeepsAnySumUnderFullScaleAndAQuietOneUntouched) {
  struct Case {
    const char* what;
    float music, effect;  // amplitudes, full scale 1
    bool limited;
  } cases[] = {
      {"a quiet mix", 0.3f, 0.5f, false},
      {"music and an effect over full scale", 0.8f, 0.9f, true},
      {"music alone far over full scale", 3.0f, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Limiter limiter(kRate);
    std::vector<float> in(2 * 44100), out;
    for (size_t i = 0; i < in.size() / 2; ++i)
      in[2 * i] = in[2 * i + 1] = c.music * float(std::sin(2 * std::numbers::pi * 97 * double(i) / kRate)) +
                                  c.effect * float(std::sin(2 * std::numbers::pi * 1013 * double(i) / kRate));
    out = in;
    for (size_t at = 0; at < out.size() / 2; at += 1024)
      limiter.Process(out.data() + 2 * at, int(std::min<size_t>(1024, out.size() / 2 - at)));
    float peak = 0, diff = 0;
    for (size_t i = 0; i < out.size(); ++i) peak = std::max(peak, std::abs(out[i]));
    for (size_t i = 2 * Limiter::kLookAhead; i < out.size(); ++i)
      diff = std::max(diff, std::abs(out[i] - in[i - 2 * Limiter::kLookAhead]));
    EXPECT_LE(peak, Limiter::kCeiling * 1.01f);
    if (c.limited) EXPECT_GT(diff, 0.05f);
    else EXPECT_EQ(diff, 0.0f) << "delayed, otherwise the same";
  }
}

// Blocks under the ceiling go through as a plain delay once the gain is
// back at 1; the result is the same as the limiter's frame by frame
// (blocks shorter than its look-ahead): a peak limited, then a long quiet
// stretch over which the gain recovers, then a peak again.
TEST(Limiter, TheBlockSizeChangesNothing) {
  std::vector<float> in;
  auto add = [&](float amplitude, double seconds) {
    for (int i = 0; i < int(seconds * kRate); ++i) {
      const float v = amplitude * float(std::sin(2 * std::numbers::pi * 220 * double(in.size() / 2) / kRate));
      in.push_back(v);
      in.push_back(-v);
    }
  };
  add(1.5f, 0.3);
  add(0.4f, 4.0);
  add(1.2f, 0.3);
  add(0.4f, 0.5);
  auto run = [&](int block) {
    Limiter limiter(kRate);
    std::vector<float> out = in;
    for (size_t at = 0; at < out.size() / 2; at += size_t(block))
      limiter.Process(out.data() + 2 * at, int(std::min<size_t>(size_t(block), out.size() / 2 - at)));
    return out;
  };
  const std::vector<float> whole = run(1024), small = run(Limiter::kLookAhead / 2);
  float diff = 0;
  for (size_t i = 0; i < whole.size(); ++i) diff = std::max(diff, std::abs(whole[i] - small[i]));
  EXPECT_EQ(diff, 0.0f);
  float peak = 0;
  for (float v : whole) peak = std::max(peak, std::abs(v));
  EXPECT_LE(peak, Limiter::kCeiling * 1.01f);
}

}  // namespace
