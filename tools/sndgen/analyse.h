// Figures of a made sound for hb_sndgen --report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hb::sndgen {

struct WaveSamples {
  int rate = 0, bits = 0;
  std::vector<double> samples;  // in [-1, 1)
};

// Reads a mono WAVE file as hb_sndgen writes it (the data chunk at byte 36).
bool ReadWave(const std::vector<uint8_t>& file, WaveSamples* out);

// One line: length, peak and rms level, spectral centroid, strongest
// frequency, share of energy above 4 kHz, and how the end meets the start.
std::string Report(const WaveSamples& wave);

}  // namespace hb::sndgen
