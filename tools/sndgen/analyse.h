// Figures of a made sound for hb_sndgen --report and --picture, and the
// loudness measure that the generator levels the fill sounds by.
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

// Loudness as the ear meets a short sound: the rms level, in dB of full
// scale, of the sound's active part, that is of the 10 ms blocks that come
// within 20 dB of the loudest block. A long quiet ring-out does not lower it
// and a short silence before or after the sound does not count.
double ActiveLevelDb(const std::vector<double>& samples, int rate);

// One line: length, peak, active level and rms level, DC, spectral centroid,
// strongest frequency, share of energy above 4 kHz, and how the end meets the
// start.
std::string Report(const WaveSamples& wave);

// A picture of the sound as a 24-bit BMP: the waveform above, its spectrogram
// (0 to half the rate, 60 dB of range) below, time running to the right.
void WritePicture(const WaveSamples& wave, const std::string& bmpPath);

}  // namespace hb::sndgen
