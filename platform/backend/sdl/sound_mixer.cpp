#include "backend/sdl/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace hb::backend {

Limiter::Limiter(int rate)
    // The gain comes down within the look-ahead (five time constants), and
    // takes a fifth of a second to recover: slow beside any beat, so the
    // music's level is not heard to follow the peaks.
    : attack_(1 - std::exp(-5.0f / kLookAhead)), release_(1 - std::exp(-1.0f / (0.2f * float(rate)))) {
  needed_.fill(1);
}

void Limiter::Process(float* stereo, int frames) {
  // Most blocks are under the ceiling with the gain back at 1: the sound only
  // goes through the delay, as a block moved by kLookAhead frames.
  if (loud_ == 0 && gain_ == 1 && frames >= kLookAhead) {
    float peak = 0;
    for (int i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::abs(stereo[i]));
    if (peak <= kCeiling) {
      constexpr int n = 2 * kLookAhead;
      std::array<float, n> tail;
      std::copy(stereo + 2 * (frames - kLookAhead), stereo + 2 * frames, tail.begin());
      std::copy_backward(stereo, stereo + 2 * (frames - kLookAhead), stereo + 2 * frames);
      // The delay's frames, oldest first, from the one at `at_`.
      std::copy(delay_.begin() + 2 * at_, delay_.end(), stereo);
      std::copy(delay_.begin(), delay_.begin() + 2 * at_, stereo + (n - 2 * at_));
      delay_ = tail;
      at_ = 0;
      return;
    }
  }
  for (int i = 0; i < frames; ++i) {
    float& l = stereo[2 * i];
    float& r = stereo[2 * i + 1];
    const float peak = std::max(std::abs(l), std::abs(r));
    const float needed = peak > kCeiling ? kCeiling / peak : 1.0f;
    loud_ += (needed < 1) - (needed_[size_t(at_)] < 1);
    needed_[size_t(at_)] = needed;
    // The lowest gain any frame still in the delay needs, this one included.
    float target = 1;
    if (loud_ > 0)
      for (float n : needed_) target = std::min(target, n);
    gain_ += (target - gain_) * (target < gain_ ? attack_ : release_);
    // The recovery would end a hair under 1, where float steps stop: it is
    // taken as over.
    if (gain_ > 1 - 1e-6f && target == 1) gain_ = 1;
    const float outL = delay_[size_t(2 * at_)], outR = delay_[size_t(2 * at_ + 1)];
    delay_[size_t(2 * at_)] = l;
    delay_[size_t(2 * at_ + 1)] = r;
    at_ = (at_ + 1) % kLookAhead;
    // What the exponential approach leaves over the ceiling is a fraction of
    // a decibel: cut, never wrapped round.
    l = std::clamp(outL * gain_, -1.0f, 1.0f);
    r = std::clamp(outR * gain_, -1.0f, 1.0f);
  }
}

SoundMixer::SoundMixer(int rate)
    : fadeOutFrames_(std::max(1, int(std::lround(kFadeOutSeconds * rate)))),
      fadeInFrames_(std::max(1, int(std::lround(kFadeInSeconds * rate)))),
      limiter_(rate) {}

void SoundMixer::SetMusic(Music music, void* user) {
  std::lock_guard lock(musicMutex_);
  music_ = music;
  musicUser_ = user;
}

void SoundMixer::FadeOut(Voice& v) {
  if (!v.active || v.fadingOut) return;
  v.fadingOut = true;
  v.rampLeft = fadeOutFrames_;
  v.step = -v.gain / float(fadeOutFrames_);
}

void SoundMixer::Play(std::vector<int16_t> samples, bool loop) {
  std::lock_guard lock(voicesMutex_);
  if (current_ >= 0) FadeOut(voices_[size_t(current_)]);
  current_ = -1;
  if (samples.size() < 2) return;
  // A free slot; with every one still fading (sounds started faster than
  // they fade), the quietest gives way.
  size_t slot = 0;
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i].active) {
      slot = i;
      break;
    }
    if (voices_[i].gain < voices_[slot].gain) slot = i;
  }
  Voice& v = voices_[slot];
  // The slot's old buffer leaves with `samples`, freed on this thread.
  v.samples.swap(samples);
  v.frame = 0;
  v.loop = loop;
  v.active = true;
  v.fadingOut = false;
  v.gain = 0;
  v.rampLeft = fadeInFrames_;
  v.step = 1.0f / float(fadeInFrames_);
  current_ = int(slot);
}

void SoundMixer::Stop() {
  std::lock_guard lock(voicesMutex_);
  if (current_ >= 0) FadeOut(voices_[size_t(current_)]);
  current_ = -1;
}

bool SoundMixer::Playing() {
  std::lock_guard lock(voicesMutex_);
  return current_ >= 0 && voices_[size_t(current_)].active;
}

void SoundMixer::SetEffectVolume(float left, float right) {
  std::lock_guard lock(voicesMutex_);
  effectGain_[0] = std::clamp(left, 0.0f, 1.0f);
  effectGain_[1] = std::clamp(right, 0.0f, 1.0f);
}

void SoundMixer::Mix(int16_t* out, int frames) {
  const size_t n = size_t(frames) * 2;
  std::lock_guard musicLock(musicMutex_);
  if (mix_.size() < n) mix_.resize(n);
  float* mix = mix_.data();
  if (music_) music_(musicUser_, mix, frames);
  else std::fill(mix, mix + n, 0.0f);
  {
    std::lock_guard lock(voicesMutex_);
    for (Voice& v : voices_) {
      const size_t length = v.samples.size() / 2;
      for (int i = 0; i < frames && v.active; ++i) {
        if (v.frame >= length) {
          if (!v.loop) {
            v.active = false;
            break;
          }
          v.frame = 0;
        }
        if (v.rampLeft > 0) {
          v.gain = --v.rampLeft == 0 ? (v.fadingOut ? 0.0f : 1.0f) : v.gain + v.step;
          if (v.rampLeft == 0 && v.fadingOut) v.active = false;
        }
        const float g = v.gain * (1.0f / 32768);
        mix[2 * i] += g * effectGain_[0] * float(v.samples[2 * v.frame]);
        mix[2 * i + 1] += g * effectGain_[1] * float(v.samples[2 * v.frame + 1]);
        ++v.frame;
      }
    }
  }
  limiter_.Process(mix, frames);
  for (size_t i = 0; i < n; ++i) out[i] = int16_t(std::clamp(std::lrint(mix[i] * 32768.0f), -32768L, 32767L));
}

}  // namespace hb::backend
