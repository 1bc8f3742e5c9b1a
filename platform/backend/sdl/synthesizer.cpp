#include "backend/sdl/synthesizer.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace hb::backend {

namespace {
// FluidSynth renders in blocks of this many frames and starts notes only
// between them.
constexpr int64_t kSynthBlock = 64;
// Messages kept for the audio device at most, when it takes none.
constexpr size_t kMaxPending = 4096;
// The first note after a reset comes back in this long: no faster than a
// piano's attack, so nothing of it is lost.
constexpr double kNoteFadeInSeconds = 0.002;
// The General MIDI channels; FluidSynth is given as many again, each the
// shadow of one (channel + kChannels), see Load.
constexpr int kChannels = 16;
constexpr int kPolyphony = 64;
constexpr int kChorusDepth = 93;     // controller
constexpr int kNrpnMsb = 99;         // controller
constexpr int kNrpnSoundFont = 120;  // its value that selects a SoundFont generator
// Under half a step of the 16-bit output: what is quieter rounds to silence.
constexpr float kInaudible = 0.5f / 32768;
// With no voice left, the output must stay that quiet this long before
// FluidSynth is let rest: longer than the chorus's delay line, so that
// nothing still on its way is cut.
constexpr double kRestAfterSeconds = 0.25;
}  // namespace

// Gain: FluidSynth's default of 0.2 leaves General MIDI music far under full
// scale and quiet beside the sound effects, whose fill start sounds stand at
// -13 dBFS RMS. At 0.4 the delivered song on the small default SoundFont
// measured -39.6 dBFS RMS on the page screen (peak -21.6), 27 dB under them:
// hardly heard. 2.5 raises it 16 dB, to about -24 dBFS RMS with peaks near
// -6 dBFS: background music some 11 dB under the effects, and a fill sound
// over its loudest bar still under full scale. A denser arrangement (five
// parts in triads at velocity 80, channel volume 100, with drums, every part
// on the same beat: -3 dBFS at 0.4) would go over full scale; the audio
// output's limiter takes it down (sound_mixer.h), and the synthesizer's test
// plays that arrangement through it. tests/e2e/mix_test.sh measures the mix.
// Without the reverb (below) the song measured the same: -23 dBFS RMS.

// Cost: on the page screen the song was the program's largest CPU cost, and
// of the audio thread's work FluidSynth's fourth-order interpolation between
// sample points took 41 % and its reverb 23 % (callgrind of
// bench_music_render). Both give way, and 10 s of the song take 471 million
// instructions to render where they took 840:
// - A straight line between the points (689 million) leaves the sound under
//   2 kHz as it was (within 0.1 dB in every octave band); above it the small
//   SoundFont's samples, pitched up, lose 1.2 to 1.8 dB between 4 and 16 kHz:
//   a slightly softer top.
// - The reverb ran on every frame whatever played, and in the real audio
//   thread, waking cold every 23 ms, it cost more than its instructions say:
//   off, the thread measured 1.3 % of a core where it took 1.6 %. Its sound
//   was the music's room, 24 dB under the music itself (General MIDI's
//   default send of 40); without it the parts stand a little drier, their
//   level and balance unchanged (within 0.2 dB in every octave band). General
//   MIDI asks for no reverb; the chorus, which presets use to thicken their
//   sound, stays, and runs only once something sends to it.

std::string Synthesizer::FindSoundFont() {
  static const char* const kFonts[] = {
      "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/MuseScore_General.sf3",
      "/usr/share/sounds/sf2/TimGM6mb.sf2",   "/usr/share/sounds/sf2/FluidR3_GS.sf2",
  };
  for (const char* f : kFonts)
    if (access(f, R_OK) == 0) return f;
  return {};
}

Synthesizer::Synthesizer(int rate, std::string soundFont, double gain)
    : Synthesizer([rate] { return rate; }, std::move(soundFont), gain) {}

Synthesizer::Synthesizer(std::function<int()> rate, std::string soundFont, double gain) {
  for (Channel& c : channels_) c.cc.fill(-1);
  loader_ = std::thread([this, path = std::move(soundFont), rate = std::move(rate), gain] { Load(path, rate, gain); });
}

Synthesizer::~Synthesizer() {
  if (loader_.joinable()) loader_.join();
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
}

void Synthesizer::Load(std::string path, const std::function<int()>& rate, double gain) {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  int frameRate = 0;
  if (!path.empty()) {
    // FluidSynth reports to standard error by default; a missing or damaged
    // font is to leave the program silent, not chatty.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
      for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
    });
    settings = new_fluid_settings();
    if (settings) {
      frameRate = rate();
      fluid_settings_setnum(settings, "synth.sample-rate", frameRate);
      fluid_settings_setnum(settings, "synth.gain", gain);
      // A sample is read when a channel first takes up a preset that plays
      // it, not all at once: what the song never plays is never in memory.
      fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
      fluid_settings_setint(settings, "synth.midi-channels", 2 * kChannels);
      // Voices are made up front, some 10 KB each: FluidSynth's 256 hold 2.5 MB.
      // The delivered song sounds 23 at most (releases included), a General
      // MIDI device must give 24; past 64 the quietest ending voice gives way.
      fluid_settings_setint(settings, "synth.polyphony", kPolyphony);
      fluid_settings_setint(settings, "synth.reverb.active", 0);  // see "Cost" above
      synth = new_fluid_synth(settings);
    }
    // Loaded into a synthesizer nobody else sees yet: senders and the audio
    // output are not held up while the font is read.
    if (synth && fluid_synth_sfload(synth, path.c_str(), 1) == FLUID_FAILED) {
      delete_fluid_synth(synth);
      synth = nullptr;
    }
    if (synth) {
      // Each channel's shadow plays nothing: it takes up the channel's preset
      // as soon as it is asked for (see Send), so that the preset's samples
      // are read on the sender's thread, and the audio thread, which selects
      // it on the channel later, finds them in memory.
      fluid_synth_set_channel_type(synth, 9 + kChannels, CHANNEL_TYPE_DRUM);
      fluid_synth_program_reset(synth);
      // A font whose lists cannot be read is taken to send from every preset.
      if (!ReadChorusSends(path, &chorusSends_)) {
        chorusSends_.melodic.fill(true);
        chorusSends_.drums.fill(true);
      }
      fluid_synth_chorus_on(synth, -1, 0);
      fluid_synth_set_interp_method(synth, -1, FLUID_INTERP_LINEAR);
    }
  }
  std::lock_guard lock(mutex_);
  settings_ = settings;
  if (synth) {
    synth_ = synth;
    rate_ = frameRate;
    restAfter_ = int64_t(std::lround(kRestAfterSeconds * frameRate));
    for (int ch = 0; ch < 16; ++ch) {
      const Channel& c = channels_[size_t(ch)];
      ChorusFor(ch, std::max(0, int(c.program)), c.cc[0]);
      if (c.cc[kChorusDepth] > 0) StartChorus();
      for (int n = 0; n < int(c.cc.size()); ++n)
        if (c.cc[size_t(n)] >= 0) fluid_synth_cc(synth_, ch, n, c.cc[size_t(n)]);
      if (c.cc[0] >= 0) fluid_synth_cc(synth_, ch + kChannels, 0, c.cc[0]);
      if (c.cc[32] >= 0) fluid_synth_cc(synth_, ch + kChannels, 32, c.cc[32]);
      if (c.program >= 0) {
        fluid_synth_program_change(synth_, ch + kChannels, c.program);
        fluid_synth_program_change(synth_, ch, c.program);
      }
      if (c.bend >= 0) fluid_synth_pitch_bend(synth_, ch, c.bend);
      if (c.pressure >= 0) fluid_synth_channel_pressure(synth_, ch, c.pressure);
    }
  }
  done_ = true;
  loaded_.notify_all();
}

bool Synthesizer::WaitReady() {
  std::unique_lock lock(mutex_);
  loaded_.wait(lock, [&] { return done_; });
  return synth_ != nullptr;
}

bool Synthesizer::Ready() {
  std::lock_guard lock(mutex_);
  return synth_ != nullptr;
}

void Synthesizer::Send(uint32_t message, Clock::time_point at) {
  uint8_t status = uint8_t(message), d1 = uint8_t(message >> 8), d2 = uint8_t(message >> 16);
  std::unique_lock lock(mutex_);
  if (status < 0x80) {
    if (runningStatus_ == 0) return;
    d2 = d1;
    d1 = status;
    status = runningStatus_;
  } else if (status < 0xF0) {
    runningStatus_ = status;
  } else if (status < 0xF8) {
    runningStatus_ = 0;  // a system common message ends running status
  }
  d1 &= 0x7F;
  d2 &= 0x7F;
  const int ch = status & 0x0F;
  Channel& c = channels_[size_t(ch)];
  switch (status & 0xF0) {
    case 0xB0:
      if (d1 < c.cc.size()) c.cc[d1] = d2;
      // A chorus depth, or a SoundFont generator chosen by NRPN (which may be
      // the chorus send).
      if (synth_ && ((d1 == kChorusDepth && d2 > 0) || (d1 == kNrpnMsb && d2 == kNrpnSoundFont))) StartChorus();
      break;
    case 0xC0:
      c.program = d1;
      if (synth_) ChorusFor(ch, d1, c.cc[0]);
      break;
    case 0xD0: c.pressure = d1; break;
    case 0xE0: c.bend = d1 | (d2 << 7); break;
  }
  if (status == 0xFF) {  // system reset: every channel back to its defaults
    for (Channel& each : channels_) each = Channel{}, each.cc.fill(-1);
  }
  if (!synth_) return;
  // What selects a preset goes to the channel's shadow first, outside the
  // lock: reading the preset's samples holds up neither the audio thread
  // nor other senders, and it is over before the audio thread applies the
  // message to the channel.
  fluid_synth_t* synth = synth_;
  const bool bank = (status & 0xF0) == 0xB0 && (d1 == 0 || d1 == 32);
  if (bank || (status & 0xF0) == 0xC0 || status == 0xFF) {
    lock.unlock();
    if (bank) {
      fluid_synth_cc(synth, ch + kChannels, d1, d2);
    } else if (status == 0xFF) {
      for (int each = 0; each < kChannels; ++each) {
        fluid_synth_bank_select(synth, each + kChannels, each == 9 ? 128 : 0);
        fluid_synth_program_change(synth, each + kChannels, 0);
      }
    } else {
      fluid_synth_program_change(synth, ch + kChannels, d1);
    }
    lock.lock();
  }
  Queue({at, status, d1, d2});
}

void Synthesizer::ChorusFor(int channel, int program, int bankMsb) {
  if (chorus_ || program < 0 || program > 127) return;
  // Channel 10 plays drum kits, and so does a bank select of 120 and over
  // (the GS and XG drum banks).
  const bool drums = channel == 9 || bankMsb >= 120;
  const bool melodic = channel != 9;
  if ((drums && chorusSends_.drums[size_t(program)]) || (melodic && chorusSends_.melodic[size_t(program)]))
    StartChorus();
}

void Synthesizer::StartChorus() {
  if (chorus_ || !synth_) return;
  chorus_ = true;
  fluid_synth_chorus_on(synth_, -1, 1);
}

void Synthesizer::Queue(const Event& e) {
  // Nobody renders (no audio device, or it stalled): the messages go to
  // FluidSynth at once, unplaced, rather than piling up.
  if (pending_.size() >= kMaxPending) {
    for (const Event& each : pending_) Apply(synth_, each);
    pending_.clear();
    Apply(synth_, e);
    return;
  }
  pending_.push_back(e);
}

void Synthesizer::Apply(fluid_synth_t* synth, const Event& e) {
  const int ch = e.status & 0x0F;
  const uint8_t d1 = e.d1, d2 = e.d2;
  if (e.status == 0) {
    for (int each = 0; each < 16; ++each) fluid_synth_cc(synth, each, 64, 0);
    fluid_synth_all_notes_off(synth, -1);
    return;
  }
  switch (e.status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth, ch, d1); break;
    case 0x90:
      if (d2 == 0) fluid_synth_noteoff(synth, ch, d1);
      else fluid_synth_noteon(synth, ch, d1, d2);
      break;
    case 0xA0: fluid_synth_key_pressure(synth, ch, d1, d2); break;
    case 0xB0: fluid_synth_cc(synth, ch, d1, d2); break;
    case 0xC0: fluid_synth_program_change(synth, ch, d1); break;
    case 0xD0: fluid_synth_channel_pressure(synth, ch, d1); break;
    case 0xE0: fluid_synth_pitch_bend(synth, ch, d1 | (d2 << 7)); break;
    case 0xF0:
      if (e.status == 0xFF) fluid_synth_system_reset(synth);
      break;
  }
}

void Synthesizer::Reset(Clock::time_point at) {
  std::lock_guard lock(mutex_);
  for (Channel& c : channels_) c.cc[64] = 0;
  runningStatus_ = 0;
  if (synth_) Queue({at, 0, 0, 0});
}

void Synthesizer::Render(int16_t* out, int frames) {
  if (floats_.size() < size_t(frames) * 2) floats_.resize(size_t(frames) * 2);
  RenderBlock(floats_.data(), frames, nullptr);
  // Rounded here, without FluidSynth's 16-bit dither: while no note sounds
  // the output is true silence, not a hiss of one bit.
  for (size_t i = 0; i < size_t(frames) * 2; ++i) {
    const float v = std::lrint(floats_[i] * 32768.0f);
    out[i] = int16_t(std::clamp(v, -32768.0f, 32767.0f));
  }
}

void Synthesizer::Render(float* out, int frames, Clock::time_point now) { RenderBlock(out, frames, &now); }

void Synthesizer::RenderBlock(float* out, int frames, const Clock::time_point* now) {
  std::unique_lock lock(mutex_);
  if (!synth_) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    return;
  }
  fluid_synth_t* synth = synth_;
  const double rate = rate_;
  taken_.swap(pending_);
  lock.unlock();  // senders need not wait for a render
  queued_.insert(queued_.end(), taken_.begin(), taken_.end());
  taken_.clear();

  // Where the device's clock stands: the frame it asks for now is the one
  // after the last it was given. Between two requests the frames run on at
  // the rate; the estimate follows the requests smoothly, so that a late or
  // early one moves it by a sixteenth of its error, and starts afresh after a
  // gap of more than a block.
  const int64_t first = synthFrames_, end = first + frames;
  if (now) {
    const double predicted = base_ + std::chrono::duration<double>(*now - baseTime_).count() * rate;
    const double error = double(first) - predicted;
    base_ = clocked_ && std::abs(error) <= frames ? predicted + error / 16 : double(first);
    baseTime_ = *now;
    clocked_ = true;
  }
  // A message sent while the device plays one block sounds in the next one,
  // at the same place; half a block more leaves room for the requests' jitter.
  const double delay = frames * 1.5;

  size_t next = 0;
  int64_t at = first;
  for (; next < queued_.size(); ++next) {
    const Event& e = queued_[next];
    int64_t due = first;
    if (now) {
      const double t = base_ + std::chrono::duration<double>(e.at - baseTime_).count() * rate + delay;
      // FluidSynth starts a note only between its blocks of kSynthBlock
      // frames: the nearest such boundary is the note's place.
      due = std::llround(t / kSynthBlock) * kSynthBlock;
      due = std::max({due, lastDue_, first});
      if (due >= end) break;
      lastDue_ = due;
    }
    if (due > at) {
      RenderPiece(synth, out + (at - first) * 2, int(due - at));
      at = due;
    }
    Apply(synth, e);
    quietFrames_ = 0;  // whatever it was, FluidSynth renders again
    if (e.status == 0) {  // a reset: fade out first, end the notes when silent
      fadeLeft_ = std::max(1, int(std::lround(kResetFadeSeconds * rate)));
      fadeStep_ = -level_ / float(fadeLeft_);
    } else if ((e.status & 0xF0) == 0x90 && e.d2 > 0 && (level_ < 1 || fadeStep_ < 0)) {
      fadeLeft_ = std::max(1, int(std::lround(kNoteFadeInSeconds * rate)));
      fadeStep_ = (1 - level_) / float(fadeLeft_);
    }
  }
  queued_.erase(queued_.begin(), queued_.begin() + std::ptrdiff_t(next));
  if (at < end) RenderPiece(synth, out + (at - first) * 2, int(end - at));
}

void Synthesizer::RenderPiece(fluid_synth_t* synth, float* out, int frames) {
  synthFrames_ += frames;
  // Resting: nothing sounds and nothing was sent since. FluidSynth would
  // render its voices' silence and the chorus all the same, block after
  // block, for as long as the music is stopped.
  if (Resting() && fadeLeft_ == 0) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    return;
  }
  fluid_synth_write_float(synth, frames, out, 0, 2, out, 1, 2);
  const bool quiet = fluid_synth_get_active_voice_count(synth) == 0 &&
                     std::all_of(out, out + size_t(frames) * 2, [](float v) { return std::abs(v) < kInaudible; });
  quietFrames_ = quiet ? quietFrames_ + frames : 0;
  if (level_ == 1 && fadeLeft_ == 0) return;
  for (int i = 0; i < frames; ++i) {
    if (fadeLeft_ > 0) {
      level_ = --fadeLeft_ == 0 ? (fadeStep_ < 0 ? 0.0f : 1.0f) : level_ + fadeStep_;
    }
    out[2 * i] *= level_;
    out[2 * i + 1] *= level_;
  }
  // Faded out: what still sounds (the releases, the reverb) is cut while
  // nobody hears it.
  if (level_ == 0 && fadeLeft_ == 0 && fadeStep_ < 0) {
    fluid_synth_all_sounds_off(synth, -1);
    fadeStep_ = 0;
  }
}

}  // namespace hb::backend
