#include "backend/sdl/sdl_beep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hb::backend {

namespace {
constexpr int kRate = 44100;
constexpr double kFrequency = 880.0;
constexpr double kSeconds = 0.12;
constexpr double kFadeSeconds = 0.02;  // in and out, so the tone starts and ends without a click
constexpr float kVolume = 0.25f;
}  // namespace

SdlBeeper::~SdlBeeper() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlBeeper::Open() {
  if (device_) return true;
  if (failed_) return false;
  failed_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const int n = int(kRate * kSeconds);
  const int fade = int(kRate * kFadeSeconds);
  tone_.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    const double envelope = std::min({1.0, double(i) / fade, double(n - 1 - i) / fade});
    tone_[size_t(i)] = float(kVolume * envelope * std::sin(2 * std::numbers::pi * kFrequency * i / kRate));
  }
  SDL_PauseAudioDevice(device_, 0);
  failed_ = false;
  return true;
}

void SdlBeeper::Beep() {
  if (!Open()) return;
  // A beep asked for while one still sounds replaces it rather than queuing up.
  SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, tone_.data(), Uint32(tone_.size() * sizeof(float)));
}

}  // namespace hb::backend
