// The SDL backend's audio output: SDL2_mixer opens the device, and our own
// mixer (sound_mixer.h) fills it through the mixer's music hook with the
// music and one sound effect at a time. The device is opened once, at
// start-up, on a thread of its own so that the first screen need not wait
// for the sound server; it is opened as 44.1 kHz 16-bit stereo, which SDL
// converts to whatever the device takes. Sounds of other formats are
// converted as they start.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/sdl/sound_mixer.h"
#include "hb_backend.h"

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
  SdlAudio();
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
  // Music mixed under the effects (float stereo at Rate(), full scale 1);
  // null stops it, and once that returns it is not called again. It does not
  // wait for the device: music asked for while the device still opens starts
  // once it is open (and never, when it does not open).
  void HookMusic(SoundMixer::Music render, void* user);

  void Play(const PcmSound& sound, bool loop) override;
  void Stop() override;
  bool Playing() override;
  void SetVolume(uint16_t left, uint16_t right) override;

 private:
  bool Open();
  static void MixInto(void* self, uint8_t* stream, int bytes);

  std::thread opener_;
  std::mutex mutex_;
  std::condition_variable settle_;
  bool settled_ = false;  // the opening has ended, one way or the other
  bool open_ = false;
  int rate_ = 0;
  SoundMixer mixer_;
};

}  // namespace hb::backend
