// The audio output's threads under ThreadSanitizer: the sequencer's timer
// thread sends to the synthesizer and the main thread starts and stops
// sounds while the audio device's thread mixes, the music included.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "backend/sdl/sound_mixer.h"
#include "backend/sdl/synthesizer.h"

namespace {

using hb::backend::SoundMixer;
using hb::backend::Synthesizer;

void RenderMusic(void* user, float* stereo, int frames) {
  static_cast<Synthesizer*>(user)->Render(stereo, frames, Synthesizer::Clock::now());
}

TEST(AudioRace, SendingPlayingAndMixingAtOnce) {
  Synthesizer synth(44100);
  if (!synth.WaitReady()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  SoundMixer mixer(44100);
  mixer.SetMusic(RenderMusic, &synth);
  std::atomic<bool> done{false};
  std::thread device([&] {
    std::vector<int16_t> block(2 * 512);
    while (!done) mixer.Mix(block.data(), 512);
  });
  std::thread timer([&] {
    for (int i = 0; i < 2000; ++i) {
      synth.Send(0x90 | uint32_t(48 + i % 24) << 8 | 90 << 16);
      if (i % 7 == 0) synth.Send(0xB0 | 123 << 8);
      if (i % 97 == 0) synth.Reset();
    }
  });
  const std::vector<int16_t> tone(2 * 2000, 1000);
  for (int i = 0; i < 500; ++i) {
    if (i % 3 == 2) mixer.Stop();
    else mixer.Play(tone, i % 2 == 0);
    (void)mixer.Playing();
  }
  timer.join();
  mixer.SetMusic(nullptr, nullptr);
  done = true;
  device.join();
}

}  // namespace
