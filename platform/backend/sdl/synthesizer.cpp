#include "backend/sdl/synthesizer.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace hb::backend {

// Gain: FluidSynth's default of 0.2 leaves General MIDI music far under full
// scale and quiet beside the sound effects. 0.4 doubles it (+6 dB). On the
// small default SoundFont a band arrangement (five parts in triads at velocity
// 80, channel volume 100, with drums, every part starting on the same beat)
// then peaks at about -3 dBFS, so it does not clip; a sixteen-channel chord
// test file peaks near -13 dBFS. At 0.5 that band reaches -1.2 dBFS and at
// 0.6 it clips. The test of the synthesizer plays that arrangement.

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
  if (!path.empty()) {
    // FluidSynth reports to standard error by default; a missing or damaged
    // font is to leave the program silent, not chatty.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
      for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
    });
    settings = new_fluid_settings();
    if (settings) {
      fluid_settings_setnum(settings, "synth.sample-rate", rate());
      fluid_settings_setnum(settings, "synth.gain", gain);
      synth = new_fluid_synth(settings);
    }
    // Loaded into a synthesizer nobody else sees yet: senders and the audio
    // output are not held up while the font is read.
    if (synth && fluid_synth_sfload(synth, path.c_str(), 1) == FLUID_FAILED) {
      delete_fluid_synth(synth);
      synth = nullptr;
    }
  }
  std::lock_guard lock(mutex_);
  settings_ = settings;
  if (synth) {
    synth_ = synth;
    for (int ch = 0; ch < 16; ++ch) {
      const Channel& c = channels_[size_t(ch)];
      for (int n = 0; n < int(c.cc.size()); ++n)
        if (c.cc[size_t(n)] >= 0) fluid_synth_cc(synth_, ch, n, c.cc[size_t(n)]);
      if (c.program >= 0) fluid_synth_program_change(synth_, ch, c.program);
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

void Synthesizer::Send(uint32_t message) {
  uint8_t status = uint8_t(message), d1 = uint8_t(message >> 8), d2 = uint8_t(message >> 16);
  std::lock_guard lock(mutex_);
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
      break;
    case 0xC0: c.program = d1; break;
    case 0xD0: c.pressure = d1; break;
    case 0xE0: c.bend = d1 | (d2 << 7); break;
  }
  if (status == 0xFF) {  // system reset: every channel back to its defaults
    for (Channel& each : channels_) each = Channel{}, each.cc.fill(-1);
  }
  if (synth_) Apply(status, d1, d2);
}

void Synthesizer::Apply(uint8_t status, uint8_t d1, uint8_t d2) {
  const int ch = status & 0x0F;
  switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth_, ch, d1); break;
    case 0x90:
      if (d2 == 0) fluid_synth_noteoff(synth_, ch, d1);
      else fluid_synth_noteon(synth_, ch, d1, d2);
      break;
    case 0xA0: fluid_synth_key_pressure(synth_, ch, d1, d2); break;
    case 0xB0: fluid_synth_cc(synth_, ch, d1, d2); break;
    case 0xC0: fluid_synth_program_change(synth_, ch, d1); break;
    case 0xD0: fluid_synth_channel_pressure(synth_, ch, d1); break;
    case 0xE0: fluid_synth_pitch_bend(synth_, ch, d1 | (d2 << 7)); break;
    case 0xF0:
      if (status == 0xFF) fluid_synth_system_reset(synth_);
      break;
  }
}

void Synthesizer::Reset() {
  std::lock_guard lock(mutex_);
  for (Channel& c : channels_) c.cc[64] = 0;
  runningStatus_ = 0;
  if (!synth_) return;
  for (int ch = 0; ch < 16; ++ch) fluid_synth_cc(synth_, ch, 64, 0);
  fluid_synth_all_notes_off(synth_, -1);
}

void Synthesizer::Render(int16_t* out, int frames) {
  std::unique_lock lock(mutex_);
  if (!synth_) {
    std::fill(out, out + size_t(frames) * 2, int16_t(0));
    return;
  }
  fluid_synth_t* synth = synth_;
  lock.unlock();  // FluidSynth locks its own calls; senders need not wait for a render
  // Rendered as floats and rounded here, without FluidSynth's 16-bit dither:
  // while no note sounds the output is true silence, not a hiss of one bit.
  // Only the audio thread renders, so the buffer is this object's own.
  if (floats_.size() < size_t(frames) * 2) floats_.resize(size_t(frames) * 2);
  fluid_synth_write_float(synth, frames, floats_.data(), 0, 2, floats_.data(), 1, 2);
  for (size_t i = 0; i < size_t(frames) * 2; ++i) {
    const float v = std::lrint(floats_[i] * 32768.0f);
    out[i] = int16_t(std::clamp(v, -32768.0f, 32767.0f));
  }
}

}  // namespace hb::backend
