// The real MIDI output: the sequencer's ports without the loopback, and the
// built-in synthesizer heard through the sound effects' audio output.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/sdl_midi.h"
#include "backend/sdl/synthesizer.h"

namespace {

using hb::backend::MidiOutput;
using hb::backend::SdlAudio;
using hb::backend::SdlMidi;

TEST(SdlMidi, TheKernelsLoopbackIsNoDevice) {
  struct Case {
    const char* name;
    bool through;
  } cases[] = {
      {"Midi Through:Midi Through Port-0 14:0", true},
      {"Midi Through Port-0", true},
      {"FLUID Synth (1234):Synth input port (1234:0) 128:0", false},
      {"USB MIDI Interface:USB MIDI Interface MIDI 1 20:0", false},
  };
  for (const Case& c : cases) EXPECT_EQ(hb::backend::IsMidiThrough(c.name), c.through) << c.name;
  // Whether or not this machine has a sequencer, listing never throws and
  // never offers the loopback.
  for (const auto& port : hb::backend::ListMidiPorts()) EXPECT_FALSE(hb::backend::IsMidiThrough(port.name));
}

// A sequencer's ports as RtMidi names them: the devices are those that sound
// somewhere, in its order, whether or not this machine has a sequencer.
TEST(SdlMidi, TheDevicesOfASequencerLeaveOutItsLoopback) {
  static const std::vector<std::string> kPorts = {
      "Midi Through:Midi Through Port-0 14:0", "USB MIDI Interface:USB MIDI Interface MIDI 1 20:0", "",
      "FLUID Synth (1234):Synth input port (1234:0) 128:0"};
  const auto saved = hb::backend::SequencerPortNames;
  hb::backend::SequencerPortNames = [] { return kPorts; };
  SdlMidi midi(nullptr);
  ASSERT_EQ(midi.Count(), 2);
  std::string name;
  EXPECT_TRUE(midi.Name(0, &name));
  EXPECT_EQ(name, kPorts[1]);
  EXPECT_TRUE(midi.Name(1, &name));
  EXPECT_EQ(name, kPorts[3]);
  EXPECT_FALSE(midi.Name(2, &name));
  std::vector<unsigned> indices;
  for (const auto& port : hb::backend::ListMidiPorts()) indices.push_back(port.index);
  EXPECT_EQ(indices, (std::vector<unsigned>{1, 3})) << "each keeps RtMidi's number, to be opened by";
  hb::backend::SequencerPortNames = saved;
}

TEST(SdlMidi, DevicesAreTheSequencersPortsOrNoneWithoutOne) {
  SdlMidi midi(nullptr);
  const int count = midi.Count();
  EXPECT_EQ(count, int(hb::backend::ListMidiPorts().size()));
  if (access("/dev/snd/seq", F_OK) != 0) {
    EXPECT_EQ(count, 0) << "no sequencer, no devices";
  }
  std::string name;
  EXPECT_FALSE(midi.Name(count, &name));
  EXPECT_EQ(midi.Open(count), nullptr);
}

TEST(SdlMidi, TheMapperOpensWithoutASoundCard) {
  setenv("SDL_AUDIODRIVER", "nonexistent", 1);
  {
    SdlAudio audio;
    audio.OpenInBackground();
    ASSERT_EQ(audio.Output(), nullptr);
    SdlMidi midi(&audio);
    auto port = midi.Open(MidiOutput::kSynthesizer);
    ASSERT_NE(port, nullptr) << "the music runs on, silently";
    port->Send(0x7F3C90);
    port->Reset();
    port.reset();
    midi.Close();
  }
  SDL_Quit();
}

// SDL's disk driver writes what would be heard to a file: the synthesizer's
// note must be in it.
TEST(SdlMidi, TheMappersNotesAreHeardThroughTheEffectsOutput) {
  if (hb::backend::Synthesizer::FindSoundFont().empty())
    GTEST_SKIP() << "no General MIDI SoundFont installed (scripts/deps installs timgm6mb-soundfont)";
  char path[] = "/tmp/hb_midi_disk_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path, 1);
  bool heard = false;
  {
    SdlAudio audio;
    audio.OpenInBackground();
    ASSERT_NE(audio.Output(), nullptr);
    SdlMidi midi(&audio);
    auto port = midi.Open(MidiOutput::kSynthesizer);
    ASSERT_NE(port, nullptr);
    port->Send(0x0013C0);  // an organ, which holds
    // Notes sent before the SoundFont is in are dropped: the note is struck
    // again until it is heard.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    size_t looked = 0;
    while (!heard && std::chrono::steady_clock::now() < end) {
      port->Send(0x64'3C'90);
      std::ifstream in(path, std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
      for (size_t i = looked & ~size_t(1); i + 1 < bytes.size(); i += 2) {
        const int16_t sample = int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        if (sample > 300 || sample < -300) heard = true;  // far above the dither
      }
      looked = bytes.size();
      if (!heard) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    port->Reset();
    port.reset();
    midi.Close();
  }
  SDL_Quit();
  unlink(path);
  EXPECT_TRUE(heard);
}

}  // namespace
