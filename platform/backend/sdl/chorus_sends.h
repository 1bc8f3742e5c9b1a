// Which presets of a SoundFont send anything to the chorus, read from the
// file's preset and instrument lists (the sample data is not read): the
// synthesizer runs FluidSynth's chorus, a tenth of its rendering, only once
// a channel takes up such a preset or is given a chorus depth.
#pragma once

#include <array>
#include <string>

namespace hb::backend {

struct ChorusSends {
  // By program number: a melodic preset (any bank but the drum kits') or a
  // drum kit of that number sends to the chorus.
  std::array<bool, 128> melodic{}, drums{};
};

// False when the file cannot be read as a SoundFont: then every preset is to
// be taken as sending.
bool ReadChorusSends(const std::string& path, ChorusSends* sends);

}  // namespace hb::backend
