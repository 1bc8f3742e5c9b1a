// Where notes begin in rendered interleaved float stereo at 44.1 kHz: the
// first frame over -26 dBFS after at least 5 ms under it, in ms from the
// first frame. What the chorus keeps of a note cut short with All Sound Off
// is well under that level, so notes cut short that way are told apart.
#pragma once

#include <cmath>
#include <vector>

namespace hb::testing {

inline std::vector<double> NoteOnsetsMs(const std::vector<float>& stereo) {
  constexpr int kRate = 44100;
  std::vector<double> onsets;
  int quiet = 0;
  for (size_t f = 0; f < stereo.size() / 2; ++f) {
    const bool loud = std::abs(stereo[2 * f]) > 0.05f || std::abs(stereo[2 * f + 1]) > 0.05f;
    if (loud && quiet >= kRate / 200) onsets.push_back(double(f) * 1000 / kRate);
    quiet = loud ? 0 : quiet + 1;
  }
  return onsets;
}

}  // namespace hb::testing
