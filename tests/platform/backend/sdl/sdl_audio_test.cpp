// The SDL audio output: a loop still joins after conversion to the device's
// format, and the device opens, or is missing, without a word.
#include "backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

using hb::backend::PcmSound;
using hb::backend::SdlAudio;

namespace {

// 1103 frames at 22,050 Hz holding exactly 52 cycles, starting at a crest.
std::vector<int16_t> LoopTone() {
  std::vector<int16_t> s(1103);
  // Frame 1103 would equal frame 0, since 52 cycles fit exactly, so the step across the loop's
  // join is no larger than one inside the wave.
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(10000 * std::cos(2 * std::numbers::pi * 52 * double(i) / 1103));
  return s;
}

// The result points into the vector's own samples, so the vector must outlive it; the size is in
// bytes, 2206 for the 1103-frame tone.
PcmSound Pcm(const std::vector<int16_t>& s) {
  return {22050, 1, 16, reinterpret_cast<const uint8_t*>(s.data()), s.size() * 2};
}

TEST(SdlAudio, ALoopStillMeetsItselfAfterResampling) {
  const std::vector<int16_t> tone = LoopTone();
  std::vector<uint8_t> out;
  ASSERT_TRUE(hb::backend::ConvertSound(Pcm(tone), true, AUDIO_S16SYS, 2, 44100, &out));
  // Doubling the rate turns 1103 frames into 2206, each 4 bytes: two channels of 16 bits.
  ASSERT_EQ(out.size(), 2206u * 4);
  std::vector<int16_t> left(2206);
  for (size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], out.data() + 4 * i, 2);
  int largestStep = 0;
  for (size_t i = 1; i < left.size(); ++i) largestStep = std::max(largestStep, std::abs(left[i] - left[i - 1]));
  const int join = std::abs(left.front() - left.back());
  // Integer arithmetic allows the join 5 % over the largest step inside the wave.
  EXPECT_LE(join, largestStep * 21 / 20) << "the step from the end back to the start";
  EXPECT_GT(left.front(), 9000) << "the start is at full strength, not faded in";
}

TEST(SdlAudio, OpensOnTheDummyDriverAndPlaysOneSoundAtATime) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::vector<int16_t> tone = LoopTone();
  {
    SdlAudio audio;
    audio.OpenInBackground();
    hb::backend::AudioOutput* out = audio.Output();
    ASSERT_NE(out, nullptr);
    out->Play(Pcm(tone), true);
    EXPECT_TRUE(out->Playing());
    // Played without a stop in between, and unlooped: the tone lasts about 50 ms, so Playing is
    // asked at once.
    out->Play(Pcm(tone), false);
    EXPECT_TRUE(out->Playing());
    out->Stop();
    EXPECT_FALSE(out->Playing());
  }
  // Runs after the block has destroyed the SdlAudio, and lets the next test's driver setting take
  // effect.
  SDL_Quit();
}

TEST(SdlAudio, WithoutAnAudioDeviceThereIsNoOutput) {
  setenv("SDL_AUDIODRIVER", "nonexistent", 1);
  {
    SdlAudio audio;
    audio.OpenInBackground();
    EXPECT_EQ(audio.Output(), nullptr);
  }
  SDL_Quit();
}

}  // namespace
