// hb_sndgen's model of a sound: what the description files say, before it is
// rendered into samples.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace hb::sndgen {

constexpr int kRate = 22050;

// A struck or blown note of one of the instruments.
struct Note {
  std::string instrument;  // chime, pluck, marimba, xylo, kalimba, wood, bloop, pop, boing, whistle
  double hz = 0;           // start pitch
  double toHz = 0;         // whistle: the pitch it glides to (0: none)
  double at = 0;           // seconds from the sound's start
  double ring = 0;         // seconds before it is damped (0: to the end)
  double gain = 1;
};

// Band-passed noise whose centre moves from one frequency to another.
struct Sweep {
  double fromHz = 0, toHz = 0, at = 0, seconds = 0, gain = 1, q = 2;
};

// A loop's steady parts. Every frequency is moved to the nearest whole number
// of cycles per loop, so that the end of the loop meets its start.
struct Tone {
  double hz = 0, gain = 1;
  double shimmer = 0;  // depth of a swell, one per loop, each tone in its own phase
};
struct Hum {
  double lowHz = 0, highHz = 0, gain = 1;
  uint32_t seed = 1;
};

struct Sound {
  int id = 0;
  std::string alias;  // a second resource name with the same bytes, or empty
  int bits = 16;
  int samples = 0;
  bool loop = false;
  double peakDb = -6;  // the loudest sample, in dB of full scale; with a level, the ceiling
  bool leveled = false;  // brought to `levelDb` rather than to its peak
  double levelDb = 0;    // loudness: rms over the active part (ActiveLevelDb), in dB of full scale
  double room = 0.12;  // share of a small room's echo
  double tremolo = 0;  // loop: depth of a swell of the whole, `tremoloCycles` per loop
  int tremoloCycles = 1;
  std::vector<Note> notes;
  std::vector<Sweep> sweeps;
  std::vector<Tone> tones;
  std::vector<Hum> hums;
  std::string where;  // file:line of its "sound" line
};

struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads every sound of one description file and appends them.
void ReadDescriptions(const std::string& path, std::vector<Sound>& out);

// Renders a sound into samples in [-1, 1], scaled to its peak.
std::vector<double> Render(const Sound& sound);

// A mono PCM WAVE file image of the samples at kRate, 8 or 16 bits. 8-bit
// samples are dithered while the sound sounds, and silence stays silent.
std::vector<uint8_t> WaveFile(const std::vector<double>& samples, int bits);

}  // namespace hb::sndgen
