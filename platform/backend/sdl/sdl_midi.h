// The real MIDI output: the ALSA sequencer's output ports through RtMidi
// (without the kernel's "Midi Through" loopback), and the built-in
// synthesizer, which renders into the sound effects' audio output through
// the mixer's music hook.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hb_backend.h"

namespace hb::backend {

class SdlAudio;
class Synthesizer;

// The names of the sequencer's output ports worth offering, paired with
// RtMidi's port numbers; none when there is no sequencer (RtMidi throws).
struct MidiPortName {
  unsigned index;
  std::string name;
};
std::vector<MidiPortName> ListMidiPorts();
// Where the listing gets the sequencer's output port names, in RtMidi's
// order: RtMidi itself, or a test's stand-in for a sequencer this machine
// may not have.
extern std::vector<std::string> (*SequencerPortNames)();
// The kernel's loopback port, which sounds nowhere.
bool IsMidiThrough(const std::string& name);

class SdlMidi final : public MidiOutput {
 public:
  explicit SdlMidi(SdlAudio* audio);
  ~SdlMidi() override;
  SdlMidi(const SdlMidi&) = delete;
  SdlMidi& operator=(const SdlMidi&) = delete;

  int Count() override;
  bool Name(int id, std::string* name) override;
  std::unique_ptr<MidiPort> Open(int id) override;
  bool SetVolume(int id, uint16_t left, uint16_t right) override;
  // Before the audio output closes: the synthesizer stops rendering into it.
  void Close();

 private:
  SdlAudio* audio_;
  std::mutex mutex_;
  std::vector<MidiPortName> ports_;  // as last counted
  std::unique_ptr<Synthesizer> synth_;  // made at the first open of the mapper
  bool hooked_ = false;
};

}  // namespace hb::backend
