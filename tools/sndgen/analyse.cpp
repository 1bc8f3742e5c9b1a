// hb_sndgen --report and --picture: figures and pictures of made sounds, so
// that their levels and spectra can be checked without listening.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "tools/common/bmp.h"
#include "tools/sndgen/analyse.h"

namespace hb::sndgen {
namespace {

constexpr double kPi = std::numbers::pi;

// For amplitudes, so 0.5 gives about -6 dB. Silence has no logarithm and is shown as -999.
double Db(double v) { return v > 0 ? 20 * std::log10(v) : -999; }

// The magnitude at one frequency of a Hann-windowed stretch (Goertzel).
double Magnitude(const double* x, size_t n, double hz, int rate) {
  const double w = 2 * kPi * hz / rate, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < n; ++i) {
    // The window fades both ends to zero, which limits leakage from a stretch that cuts through a
    // wave. It divides by n - 1, so n must be at least 2.
    const double hann = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(n - 1));
    const double s0 = x[i] * hann + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // Rounding can push the sum slightly below zero, which the square root must not see. The result
  // grows with n: a full-scale sine gives about n / 4.
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2));
}

}  // namespace

bool ReadWave(const std::vector<uint8_t>& f, WaveSamples* out) {
  auto le32 = [&](size_t at) { return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24; };
  auto le16 = [&](size_t at) { return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8; };
  // The size is tested first, because the reads below use fixed places within a 44-byte header.
  if (f.size() < 44 || std::string(f.begin(), f.begin() + 4) != "RIFF" || std::string(f.begin() + 36, f.begin() + 40) != "data")
    return false;
  out->rate = int(le32(24));
  out->bits = int(le16(34));
  // The size stated in the header is capped by the bytes really present, so a shortened file
  // yields fewer samples instead of a read past its end.
  const size_t bytes = std::min<size_t>(le32(40), f.size() - 44);
  out->samples.clear();
  if (out->bits == 8) {
    // 8-bit samples are unsigned around 128: 0 becomes -1 and 255 becomes 127/128. The 16-bit ones
    // are signed, and the cast to int16_t brings the sign back.
    for (size_t i = 0; i < bytes; ++i) out->samples.push_back((int(f[44 + i]) - 128) / 128.0);
  } else {
    for (size_t i = 0; i + 1 < bytes; i += 2) out->samples.push_back(int16_t(le16(44 + i)) / 32768.0);
  }
  return true;
}

double ActiveLevelDb(const std::vector<double>& x, int rate) {
  // At 44100 Hz a block is 441 samples. A remainder shorter than a block is not measured, and a
  // sound without one full block returns -999.
  const size_t block = size_t(rate / 100);
  std::vector<double> powers;
  for (size_t at = 0; at + block <= x.size(); at += block) {
    double p = 0;
    for (size_t i = at; i < at + block; ++i) p += x[i] * x[i];
    powers.push_back(p / double(block));
  }
  if (powers.empty()) return -999;
  const double loudest = *std::max_element(powers.begin(), powers.end());
  double sum = 0;
  int count = 0;
  // These are powers, so a hundredth of the loudest is 20 dB below it, and the result takes 10 *
  // log10 rather than 20.
  for (double p : powers)
    if (p >= loudest / 100) sum += p, ++count;
  return sum > 0 ? 10 * std::log10(sum / count) : -999;
}

std::string Report(const WaveSamples& w) {
  const std::vector<double>& x = w.samples;
  // Two samples are the least that give a step between neighbours and a valid window in Magnitude.
  if (x.size() < 2 || w.rate <= 0) return "empty";
  double peak = 0, power = 0, sum = 0;
  size_t peakAt = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) > peak) peak = std::abs(x[i]), peakAt = i;
    power += x[i] * x[i];
    sum += x[i];
  }
  // Spectrum from 40 Hz to just below half the rate.
  double weighted = 0, total = 0, high = 0, strongest = 0, strongestHz = 0;
  // Each frequency is a full pass over the sound, so the time taken grows with both its length and
  // its rate.
  for (double hz = 40; hz < w.rate * 0.48; hz += 10) {
    const double m = Magnitude(x.data(), x.size(), hz, w.rate), e = m * m;
    weighted += hz * e;
    total += e;
    if (hz >= 4000) high += e;
    if (m > strongest) strongest = m, strongestHz = hz;
  }
  // How far the step from the last sample back to the first stands out from
  // the steps inside the sound (for a loop: 1 or less is seamless).
  std::vector<double> steps;
  for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
  std::vector<double> sorted = steps;
  std::sort(sorted.begin(), sorted.end());
  // The step that about nine tenths of the others do not exceed, so a few sharp jumps do not set
  // the scale. With 10 steps it is the one at index 9.
  const double typical = sorted[sorted.size() * 9 / 10];
  const double seam = std::abs(x.front() - x.back());
  char line[320];
  std::snprintf(line, sizeof line,
                "%2d-bit %6.3f s  peak %6.1f dB at %5.3f s  active %6.1f dB  rms %6.1f dB  dc %+.5f"
                "  centroid %5.0f Hz  strongest %5.0f Hz  above 4 kHz %4.1f%%  seam %.2f",
                w.bits, double(x.size()) / w.rate, Db(peak), double(peakAt) / w.rate, ActiveLevelDb(x, w.rate),
                Db(std::sqrt(power / double(x.size()))), sum / double(x.size()), total > 0 ? weighted / total : 0,
                strongestHz, total > 0 ? 100 * high / total : 0, typical > 0 ? seam / typical : 0);
  return line;
}

void WritePicture(const WaveSamples& w, const std::string& bmpPath) {
  const std::vector<double>& x = w.samples;
  const int width = 480, waveHeight = 120, bins = 128, binHeight = 2, frame = 256;
  const int height = waveHeight + bins * binHeight;
  hbtools::Image img(width, height, 0xFFFFFFFFu);
  const size_t n = x.size();
  // The waveform: each column shows the extremes of its stretch of samples,
  // with lines at full scale and at -6 dB.
  for (int c = 0; c < width; ++c) {
    // With 44100 samples, column 0 covers samples 0 to 90. When there are fewer samples than
    // columns, from + 1 still gives each column one sample.
    const size_t from = n * size_t(c) / width, to = std::max(from + 1, n * size_t(c + 1) / width);
    // Starting at 0 makes every bar reach the zero line, even where all its samples lie on one
    // side.
    double lo = 0, hi = 0;
    for (size_t i = from; i < to && i < n; ++i) lo = std::min(lo, x[i]), hi = std::max(hi, x[i]);
    // Maps 1 to row 0, 0 to row 60 and -1 to row 119. The guide lines are drawn after the bar and
    // so stay visible across it.
    auto row = [&](double v) { return std::clamp(int(std::lround((1 - v) * (waveHeight - 1) / 2)), 0, waveHeight - 1); };
    for (int r = row(hi); r <= row(lo); ++r) img.at(c, r) = 0xFF203080u;
    img.at(c, row(0.5)) = img.at(c, row(-0.5)) = 0xFFC0C0C0u;
    img.at(c, row(0)) = 0xFF909090u;
  }
  // The spectrogram, low frequencies at the bottom.
  std::vector<double> padded(n + frame, 0.0);
  // Half a frame of silence in front puts sample `centre` in the middle of the window that begins
  // at padded[centre]. The other half, behind the sound, keeps the last windows inside the buffer.
  std::copy(x.begin(), x.end(), padded.begin() + frame / 2);
  for (int c = 0; c < width; ++c) {
    const size_t centre = n * size_t(c) / width;
    for (int b = 0; b < bins; ++b) {
      const double hz = (b + 0.5) * w.rate / 2.0 / bins;
      // Dividing by a quarter of the frame undoes the gain of the windowed sum, so a full-scale
      // sine reads about 0 dB.
      const double m = Magnitude(padded.data() + centre, frame, hz, w.rate) / (frame / 4.0);
      // -60 dB and below become 0 and 0 dB becomes 1; -30 dB gives 0.5. Level 0 is drawn white,
      // and level 1 dark blue (0, 40, 128).
      const double level = std::clamp((Db(m) + 60) / 60, 0.0, 1.0);
      const uint32_t v = uint32_t(255 * (1 - level));
      const uint32_t colour = 0xFF000000u | (v << 16) | (std::min(255u, v + 40) << 8) | std::min(255u, v / 2 + 128);
      // Rows count downwards, so band 0 fills the two lowest rows, 375 and 374.
      for (int k = 0; k < binHeight; ++k) img.at(c, height - 1 - (b * binHeight + k)) = colour;
    }
  }
  hbtools::writeBmp24(bmpPath, img);
}

}  // namespace hb::sndgen
