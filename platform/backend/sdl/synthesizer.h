// The built-in General MIDI synthesizer behind the MIDI mapper: FluidSynth
// with the system's SoundFont, rendering 16-bit stereo for the audio output.
//
// The SoundFont loads on a thread of its own, so that opening the mapper
// never waits for it. Until it is in, notes are dropped, but what a channel
// is set to (program, controllers, pitch bend, pressure) is kept and given to
// the synthesizer when it starts, so the first notes after it sound as meant.
//
// A message takes effect where it was sent in the rendered sound, not at the
// start of the next block the audio device asks for: each is stamped with the
// time it arrives, and the audio callback renders up to that time's place in
// the block before applying it. The price is a constant delay of a block and
// a half, which the ear does not mind where it would mind the notes' spacing.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <condition_variable>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "backend/sdl/chorus_sends.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace hb::backend {

class Synthesizer {
 public:
  using Clock = std::chrono::steady_clock;
  // The music as loud as a child's program wants it beside its sound effects,
  // the output's limiter catching what a dense arrangement adds: see the
  // measurement in synthesizer.cpp.
  static constexpr double kGain = 2.5;
  // How long the output takes to fade out on a reset.
  static constexpr double kResetFadeSeconds = 0.005;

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
  // a first byte below 0x80 runs on the previous status. Any thread; `at` is
  // when it was sent.
  void Send(uint32_t message) { Send(message, Clock::now()); }
  void Send(uint32_t message, Clock::time_point at);
  // The output fades out within a few milliseconds, then every note on every
  // channel ends, the sustain pedal released. The next note fades back in.
  void Reset() { Reset(Clock::now()); }
  void Reset(Clock::time_point at);
  // `frames` frames of interleaved 16-bit stereo, undithered: zeros while
  // nothing sounds, and until ready. Whatever was sent so far takes effect at
  // the first frame. One thread at a time.
  void Render(int16_t* out, int frames);
  // `frames` frames of interleaved float stereo for an audio device that asks
  // for them at `now`: each message sounds where its sending time falls, a
  // constant delay after it. Full scale is 1; louder is left to the output's
  // limiter. One thread at a time (the audio device's).
  void Render(float* out, int frames, Clock::time_point now);
  // FluidSynth is not asked to render: no voice has sounded for a while, nor
  // anything been heard, nor a message come since. The rendering thread's.
  bool Resting() const { return restAfter_ > 0 && quietFrames_ >= restAfter_; }

 private:
  struct Event {
    Clock::time_point at;
    uint8_t status, d1, d2;  // status 0: a reset
  };

  void Load(std::string path, const std::function<int()>& rate, double gain);
  // Renders the block, applying the events due in it; `now` null: all at once.
  void RenderBlock(float* out, int frames, const Clock::time_point* now);
  void RenderPiece(fluid_synth_t* synth, float* out, int frames);  // with the fade applied
  void Apply(fluid_synth_t* synth, const Event& e);
  void Queue(const Event& e);  // under mutex_, synth_ ready
  // The chorus starts for good once something may send to it: a channel
  // takes up a preset that does, or gets a chorus depth. Under mutex_.
  void ChorusFor(int channel, int program, int bankMsb);
  void StartChorus();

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
  ChorusSends chorusSends_;
  bool chorus_ = false;  // FluidSynth's chorus runs
  int rate_ = 0;
  std::vector<Event> pending_;  // sent, not yet taken by a render
  std::thread loader_;

  // The audio thread's own: events taken, not yet due, in order of sending.
  std::vector<Event> queued_;
  std::vector<Event> taken_;
  std::vector<float> floats_;
  int64_t synthFrames_ = 0;  // frames FluidSynth has rendered
  // The audio clock: frame `base_` was asked for at `baseTime_`.
  bool clocked_ = false;
  double base_ = 0;
  Clock::time_point baseTime_;
  int64_t lastDue_ = 0;  // events never go back in time
  // Frames rendered in a row with no voice and nothing heard, since the last
  // message; from restAfter_ on FluidSynth is not asked to render.
  int64_t quietFrames_ = 0;
  int64_t restAfter_ = 0;
  // The output's level: 1, fading to 0 after a reset, 0 until the next note.
  float level_ = 1;
  int fadeLeft_ = 0;  // frames of the fade out or in still to go
  float fadeStep_ = 0;
};

}  // namespace hb::backend
