#include "backend/sdl/sdl_midi.h"

#include <RtMidi.h>
#include <atomic>
#include <unistd.h>

#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/synthesizer.h"

namespace hb::backend {

namespace {

constexpr const char* kClientName = "Hueberry";

// RtMidi reports trouble by throwing, or to standard error when there is no
// handler; the program is to run on without a word either way.
void Quiet(RtMidiError::Type, const std::string&, void*) {}

std::unique_ptr<RtMidiOut> MakeOut() {
  // Without the sequencer's device RtMidi would say so on standard error
  // before it throws: there are simply no devices.
  if (access("/dev/snd/seq", R_OK | W_OK) != 0) return nullptr;
  QuietAlsa();
  try {
    auto out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kClientName);
    out->setErrorCallback(Quiet, nullptr);
    return out;
  } catch (const RtMidiError&) {
    return nullptr;  // no sequencer (no /dev/snd/seq): no devices
  }
}

class RtPort final : public MidiPort {
 public:
  explicit RtPort(std::unique_ptr<RtMidiOut> out) : out_(std::move(out)) {}
  ~RtPort() override { out_->closePort(); }
  void Send(uint32_t message) override {
    const uint8_t status = uint8_t(message);
    if (status < 0x80) return;  // running status cannot be told to the sequencer's byte stream
    unsigned char bytes[3] = {status, uint8_t(message >> 8 & 0x7F), uint8_t(message >> 16 & 0x7F)};
    size_t n = 3;
    switch (status & 0xF0) {
      case 0xC0:
      case 0xD0: n = 2; break;
      case 0xF0:
        if (status == 0xF1 || status == 0xF3) n = 2;
        else if (status == 0xF2) n = 3;
        else if (status >= 0xF6) n = 1;
        else return;  // SysEx goes in long messages, not here
        break;
    }
    try {
      out_->sendMessage(bytes, n);
    } catch (const RtMidiError&) {
    }
  }
  // An external synthesizer keeps sounding what it was told: every channel
  // gets All Notes Off and Reset All Controllers, and its sustain released.
  void Reset() override {
    for (unsigned char ch = 0; ch < 16; ++ch) {
      for (unsigned char cc : {64, 123, 121}) {
        unsigned char bytes[3] = {uint8_t(0xB0 | ch), cc, 0};
        try {
          out_->sendMessage(bytes, 3);
        } catch (const RtMidiError&) {
        }
      }
    }
  }

 private:
  std::unique_ptr<RtMidiOut> out_;
};

class SynthPort final : public MidiPort {
 public:
  explicit SynthPort(Synthesizer* synth) : synth_(synth) {}
  // Closing leaves nothing sounding, reset or not.
  ~SynthPort() override { synth_->Reset(); }
  void Send(uint32_t message) override { synth_->Send(message); }
  void Reset() override { synth_->Reset(); }

 private:
  Synthesizer* synth_;
};

// The synthesizer's loudness, left in the low word and right in the high:
// applied to what it renders, so that its own gain stays as it is.
std::atomic<uint32_t> MusicVolume{0xFFFFFFFFu};

// Called as the device asks for sound: the time is the synthesizer's clock.
void RenderMusic(void* user, float* stereo, int frames) {
  static_cast<Synthesizer*>(user)->Render(stereo, frames, Synthesizer::Clock::now());
  const uint32_t volume = MusicVolume.load(std::memory_order_relaxed);
  if (volume == 0xFFFFFFFFu) return;
  const float side[2] = {float(volume & 0xFFFF) / 65535.f, float(volume >> 16) / 65535.f};
  for (int i = 0; i < 2 * frames; ++i) stereo[i] *= side[i & 1];
}

}  // namespace

bool IsMidiThrough(const std::string& name) { return name.rfind("Midi Through", 0) == 0; }

namespace {

std::vector<std::string> RtMidiPortNames() {
  std::vector<std::string> names;
  std::unique_ptr<RtMidiOut> out = MakeOut();
  if (!out) return names;
  const unsigned n = out->getPortCount();
  for (unsigned i = 0; i < n; ++i) names.push_back(out->getPortName(i));
  return names;
}

}  // namespace

std::vector<std::string> (*SequencerPortNames)() = RtMidiPortNames;

std::vector<MidiPortName> ListMidiPorts() {
  std::vector<MidiPortName> list;
  std::vector<std::string> names = SequencerPortNames();
  for (unsigned i = 0; i < names.size(); ++i) {
    if (names[i].empty() || IsMidiThrough(names[i])) continue;
    list.push_back({i, std::move(names[i])});
  }
  return list;
}

SdlMidi::SdlMidi(SdlAudio* audio) : audio_(audio) {}

SdlMidi::~SdlMidi() { Close(); }

int SdlMidi::Count() {
  std::vector<MidiPortName> ports = ListMidiPorts();
  std::lock_guard lock(mutex_);
  ports_ = std::move(ports);
  return int(ports_.size());
}

bool SdlMidi::Name(int id, std::string* name) {
  std::lock_guard lock(mutex_);
  if (id < 0 || id >= int(ports_.size())) return false;
  *name = ports_[size_t(id)].name;
  return true;
}

bool SdlMidi::SetVolume(int id, uint16_t left, uint16_t right) {
  if (id != kSynthesizer) return false;
  MusicVolume.store(uint32_t(left) | uint32_t(right) << 16, std::memory_order_relaxed);
  return true;
}

std::unique_ptr<MidiPort> SdlMidi::Open(int id) {
  std::lock_guard lock(mutex_);
  if (id == kSynthesizer) {
    // The mapper opens whether or not it will be heard: with no sound card or
    // no SoundFont the music runs on, silently, exactly as it would aloud.
    // Opening waits neither for the SoundFont nor for the audio device, which
    // may still be opening at start-up: the first screen is not held up.
    if (!synth_) {
      SdlAudio* audio = audio_;
      synth_ = std::make_unique<Synthesizer>([audio] {
        return audio && audio->Output() && audio->Rate() > 0 ? audio->Rate() : 44100;
      });
      if (audio_) {
        audio_->HookMusic(RenderMusic, synth_.get());
        hooked_ = true;
      }
    }
    return std::make_unique<SynthPort>(synth_.get());
  }
  if (id < 0 || id >= int(ports_.size())) return nullptr;
  std::unique_ptr<RtMidiOut> out = MakeOut();
  if (!out) return nullptr;
  // The port may have gone since it was counted: it is found again by name.
  const MidiPortName& want = ports_[size_t(id)];
  unsigned index = want.index;
  if (index >= out->getPortCount() || out->getPortName(index) != want.name) {
    index = out->getPortCount();
    for (unsigned i = 0; i < out->getPortCount(); ++i)
      if (out->getPortName(i) == want.name) index = i;
    if (index == out->getPortCount()) return nullptr;
  }
  try {
    out->openPort(index, kClientName);
  } catch (const RtMidiError&) {
    return nullptr;
  }
  if (!out->isPortOpen()) return nullptr;
  return std::make_unique<RtPort>(std::move(out));
}

void SdlMidi::Close() {
  std::lock_guard lock(mutex_);
  if (hooked_ && audio_) audio_->HookMusic(nullptr, nullptr);
  hooked_ = false;
  synth_.reset();
}

}  // namespace hb::backend
