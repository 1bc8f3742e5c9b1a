// Figures of a recording of the program's audio output (SDL's disk driver
// writes the mixed 16-bit stereo at 44.1 kHz, as the device gets it), for the
// end-to-end test of the sound and the music benchmark:
//
//   audio_levels FILE FROM_MS TO_MS [--sounding]
//
// prints, over that stretch, `RMS PEAK STEP FROM_MS TO_MS`: the
// RMS and the peak level in dB of full scale, the largest jump from one
// sample to the next on either channel in the same measure, and the stretch
// measured. With --sounding the stretch is narrowed to where something
// sounds (from the first to the last sample over -60 dBFS), so that a short
// sound is measured over itself and not over the silence around it.
// Silence reads as -200.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

double Db(double v) { return v > 0 ? 20 * std::log10(v / 32768.0) : -200.0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: audio_levels FILE FROM_MS TO_MS [--sounding]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "audio_levels: cannot read %s\n", argv[1]);
    return 2;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  const size_t frames = s.size() / 2;
  size_t from = std::min(frames, size_t(std::atof(argv[2]) * 44.1));
  size_t to = std::min(frames, size_t(std::atof(argv[3]) * 44.1));
  if (argc > 4 && std::strcmp(argv[4], "--sounding") == 0) {
    const int quiet = 33;  // -60 dBFS
    auto loud = [&](size_t f) { return std::abs(s[2 * f]) > quiet || std::abs(s[2 * f + 1]) > quiet; };
    while (from < to && !loud(from)) ++from;
    while (to > from && !loud(to - 1)) --to;
  }
  double sum = 0;
  int peak = 0, step = 0;
  for (size_t f = from; f < to; ++f) {
    for (size_t c = 0; c < 2; ++c) {
      const int v = s[2 * f + c];
      sum += double(v) * v;
      peak = std::max(peak, std::abs(v));
      if (f > from) step = std::max(step, std::abs(v - s[2 * (f - 1) + c]));
    }
  }
  const size_t n = to - from;
  std::printf("%.1f %.1f %.1f %.0f %.0f\n", n ? Db(std::sqrt(sum / double(2 * n))) : -200.0, Db(peak), Db(step),
              double(from) / 44.1, double(to) / 44.1);
  return 0;
}
