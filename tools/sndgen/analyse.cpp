// hb_sndgen --report: figures of made sounds, so that their levels and
// spectra can be checked without listening.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "tools/sndgen/analyse.h"

namespace hb::sndgen {
namespace {

double Db(double v) { return v > 0 ? 20 * std::log10(v) : -999; }

// The magnitude at one frequency of a Hann-windowed signal (Goertzel).
double Magnitude(const std::vector<double>& x, double hz, int rate) {
  const double w = 2 * std::numbers::pi * hz / rate, c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  const size_t n = x.size();
  for (size_t i = 0; i < n; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n - 1));
    const double s0 = x[i] * hann + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2));
}

}  // namespace

bool ReadWave(const std::vector<uint8_t>& f, WaveSamples* out) {
  auto le32 = [&](size_t at) { return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24; };
  auto le16 = [&](size_t at) { return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8; };
  if (f.size() < 44 || std::string(f.begin(), f.begin() + 4) != "RIFF" || std::string(f.begin() + 36, f.begin() + 40) != "data")
    return false;
  out->rate = int(le32(24));
  out->bits = int(le16(34));
  const size_t bytes = std::min<size_t>(le32(40), f.size() - 44);
  out->samples.clear();
  if (out->bits == 8) {
    for (size_t i = 0; i < bytes; ++i) out->samples.push_back((int(f[44 + i]) - 128) / 128.0);
  } else {
    for (size_t i = 0; i + 1 < bytes; i += 2) out->samples.push_back(int16_t(le16(44 + i)) / 32768.0);
  }
  return true;
}

std::string Report(const WaveSamples& w) {
  const std::vector<double>& x = w.samples;
  if (x.size() < 2 || w.rate <= 0) return "empty";
  double peak = 0, power = 0;
  size_t peakAt = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) > peak) peak = std::abs(x[i]), peakAt = i;
    power += x[i] * x[i];
  }
  // Spectrum from 40 Hz to just below half the rate.
  double weighted = 0, total = 0, high = 0, strongest = 0, strongestHz = 0;
  for (double hz = 40; hz < w.rate * 0.48; hz += 10) {
    const double m = Magnitude(x, hz, w.rate), e = m * m;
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
  const double typical = sorted[sorted.size() * 9 / 10];
  const double seam = std::abs(x.front() - x.back());
  char line[256];
  std::snprintf(line, sizeof line,
                "%2d-bit %6.3f s  peak %6.1f dB at %5.3f s  rms %6.1f dB  centroid %5.0f Hz  strongest %5.0f Hz"
                "  above 4 kHz %4.1f%%  seam %.2f",
                w.bits, double(x.size()) / w.rate, Db(peak), double(peakAt) / w.rate,
                Db(std::sqrt(power / double(x.size()))), total > 0 ? weighted / total : 0, strongestHz,
                total > 0 ? 100 * high / total : 0, typical > 0 ? seam / typical : 0);
  return line;
}

}  // namespace hb::sndgen
