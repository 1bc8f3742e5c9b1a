// The audio output's mixing, done here rather than by SDL_mixer so that no
// sound ever stops mid-wave: the music, the sound effect playing and the
// ones it cut short, which fade out over a few milliseconds while it begins,
// summed in floating point and brought under full scale by a limiter.
//
// SDL_mixer fades a channel by setting its volume once per device buffer,
// which is a step of 23 ms, not a fade; and it clips a sum that goes over.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace hb::backend {

// A peak limiter with a short look-ahead: below its ceiling it passes the
// sound untouched, a delay of kLookAhead frames aside; a peak above it is
// met by a gain that has come down over the look-ahead and goes back up
// slowly, so that nothing clips and nothing is heard to pump.
class Limiter {
 public:
  static constexpr int kLookAhead = 64;  // 1.5 ms at 44.1 kHz
  static constexpr float kCeiling = 0.89f;  // -1 dBFS

  explicit Limiter(int rate);
  // Interleaved stereo in place.
  void Process(float* stereo, int frames);
  float Gain() const { return gain_; }

 private:
  std::array<float, 2 * kLookAhead> delay_{};
  std::array<float, kLookAhead> needed_;  // the gain each frame in the delay needs
  int at_ = 0;
  int loud_ = 0;  // frames in the delay that need less than 1
  float gain_ = 1;
  float attack_, release_;
};

class SoundMixer {
 public:
  static constexpr double kFadeOutSeconds = 0.005;
  // A sound's start is softened by no more than this: less than any
  // instrument's attack, enough that a wave starting off zero does not click.
  static constexpr double kFadeInSeconds = 0.002;

  // Music: `frames` frames of interleaved float stereo at the mixer's rate.
  using Music = void (*)(void* user, float* stereo, int frames);

  explicit SoundMixer(int rate);
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  // Null stops the music; once this returns the old one is not called again.
  void SetMusic(Music music, void* user);
  // Interleaved 16-bit stereo at the mixer's rate. Whatever played fades out.
  void Play(std::vector<int16_t> samples, bool loop);
  // The sound playing fades out; it no longer counts as playing.
  void Stop();
  bool Playing();
  // How loud the sound effects are on each side, 0 to 1 (1 at the start);
  // the music is not touched.
  void SetEffectVolume(float left, float right);
  // The audio device's callback: `frames` frames of 16-bit stereo.
  void Mix(int16_t* out, int frames);

 private:
  struct Voice {
    std::vector<int16_t> samples;
    size_t frame = 0;
    bool loop = false, active = false, fadingOut = false;
    float gain = 0, step = 0;
    int rampLeft = 0;
  };
  void FadeOut(Voice& v);  // under voicesMutex_

  const int fadeOutFrames_, fadeInFrames_;
  std::mutex musicMutex_;  // held through a mix
  Music music_ = nullptr;
  void* musicUser_ = nullptr;
  std::mutex voicesMutex_;
  // The current sound and those fading out; a buffer is freed only by Play,
  // never on the audio device's thread.
  std::array<Voice, 4> voices_;
  int current_ = -1;
  float effectGain_[2] = {1, 1};
  std::vector<float> mix_;
  Limiter limiter_;
};

}  // namespace hb::backend
