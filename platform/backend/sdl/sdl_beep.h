// The backend's beep: a short soft tone on an SDL audio device of its own,
// opened when the first beep is asked for. Without a sound card it is silent.
#pragma once

#include <SDL.h>

#include <vector>

namespace hb::backend {

class SdlBeeper {
 public:
  SdlBeeper() = default;
  SdlBeeper(const SdlBeeper&) = delete;
  SdlBeeper& operator=(const SdlBeeper&) = delete;
  ~SdlBeeper();

  void Beep();

 private:
  bool Open();

  SDL_AudioDeviceID device_ = 0;
  bool failed_ = false;  // no audio: do not try again on every beep
  std::vector<float> tone_;
};

}  // namespace hb::backend
