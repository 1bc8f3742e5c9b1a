// The SDL backend's audio output: SDL2_mixer on one channel for the sound
// effects. The device is opened once, at start-up, on a thread of its own so
// that the first screen need not wait for the sound server; it is opened as
// 44.1 kHz 16-bit stereo, which also suits a synthesizer rendering into the
// mixer's music hook. Sounds of other formats are converted as they start.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "hb_backend.h"

struct Mix_Chunk;

namespace hb::backend {

// ALSA's reports to standard error (a missing sound card or sequencer) are
// dropped from now on: without them the program runs on without a word.
void QuietAlsa();

// The sound in an output format (an SDL_AudioFormat, channels, rate); a loop
// is converted so that its end still meets its start after resampling.
bool ConvertSound(const PcmSound& sound, bool loop, uint16_t format, int channels, int rate,
                  std::vector<uint8_t>* out);

class SdlAudio final : public AudioOutput {
 public:
  SdlAudio() = default;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  ~SdlAudio() override;

  // Starts opening the device. SDL's video must be initialised already.
  void OpenInBackground();
  // Waits for the opening to end: this output, or null when there is no
  // audio device (SDL's audio or the mixer would not start). Any thread.
  AudioOutput* Output();
  // Stops the sound and closes the device; before SDL_Quit.
  void Close();

  // The output's frame rate once open (0 before, or without a device).
  int Rate() const { return rate_; }
  // Music rendered into the output under the effects (16-bit stereo at
  // Rate()); null stops it. It does not wait for the device: music asked
  // for while the device still opens starts once it is open (and never, when
  // it does not open, or opens in another format than 16-bit stereo).
  void HookMusic(void (*render)(void* user, uint8_t* stream, int bytes), void* user);

  void Play(const PcmSound& sound, bool loop) override;
  void Stop() override;
  bool Playing() override;
  void SetVolume(uint16_t left, uint16_t right) override;

 private:
  bool Open();
  void ApplyVolume();  // to the sound playing (main thread)
  void ApplyHook();  // under mutex_, once settled_

  std::thread opener_;
  std::mutex mutex_;
  std::condition_variable settle_;
  bool settled_ = false;  // the opening has ended, one way or the other
  void (*render_)(void*, uint8_t*, int) = nullptr;
  void* renderUser_ = nullptr;
  bool open_ = false;
  int rate_ = 0, channels_ = 0;
  uint16_t format_ = 0;
  Mix_Chunk* chunk_ = nullptr;
  std::vector<uint8_t> samples_;  // what chunk_ plays
  uint16_t left_ = 0xFFFF, right_ = 0xFFFF;  // main thread's
};

}  // namespace hb::backend
