// The built-in General MIDI synthesizer behind the MIDI mapper: FluidSynth
// with the system's SoundFont, rendering 16-bit stereo for the audio output.
//
// The SoundFont loads on a thread of its own, so that opening the mapper
// never waits for it. Until it is in, notes are dropped, but what a channel
// is set to (program, controllers, pitch bend, pressure) is kept and given to
// the synthesizer when it starts, so the first notes after it sound as meant.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <condition_variable>
#include <functional>
#include <string>
#include <thread>
#include <vector>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace hb::backend {

class Synthesizer {
 public:
  // Loud enough to hear at a normal volume without clipping a full
  // arrangement: see the measurement in synthesizer.cpp.
  static constexpr double kGain = 0.4;

  // The system's General MIDI SoundFont, in the order the desktop prefers
  // them; empty when none is installed.
  static std::string FindSoundFont();

  // `soundFont` empty: the system's. Starts loading at once.
  explicit Synthesizer(int rate, std::string soundFont = FindSoundFont(), double gain = kGain);
  // The rate is asked for on the loading thread, before the synthesizer is
  // made: it may wait for an audio device that is still opening.
  explicit Synthesizer(std::function<int()> rate, std::string soundFont = FindSoundFont(),
                       double gain = kGain);
  ~Synthesizer();
  Synthesizer(const Synthesizer&) = delete;
  Synthesizer& operator=(const Synthesizer&) = delete;

  // Waits for the loading to end: true when the synthesizer plays, false when
  // it never will (no SoundFont, or it could not be read).
  bool WaitReady();
  bool Ready();

  // A packed short message (status, data 1, data 2 from the low byte up);
  // a first byte below 0x80 runs on the previous status. Any thread.
  void Send(uint32_t message);
  // Every note off on every channel, the sustain pedal released.
  void Reset();
  // `frames` frames of interleaved 16-bit stereo, undithered: zeros while
  // nothing sounds, and until ready. One thread at a time.
  void Render(int16_t* out, int frames);

 private:
  void Load(std::string path, const std::function<int()>& rate, double gain);
  void Apply(uint8_t status, uint8_t d1, uint8_t d2);  // under mutex_, synth_ ready

  struct Channel {
    int program = -1;                  // -1: none received
    std::array<int16_t, 120> cc;       // -1: none received
    int bend = -1, pressure = -1;
  };

  std::mutex mutex_;
  std::condition_variable loaded_;
  bool done_ = false;  // loading ended, one way or the other
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;  // set once ready
  std::array<Channel, 16> channels_{};
  uint8_t runningStatus_ = 0;
  std::vector<float> floats_;  // Render's
  std::thread loader_;
};

}  // namespace hb::backend
