// Random choices for the sound effects. Provisional until the sound set arrives.
#pragma once

#include <cstdint>

extern int32_t UsedValues[35];

class Randomizer {
 public:
  explicit Randomizer(uint32_t seed) : dwSeed(seed) {}
  uint32_t dwSeed;
  uint32_t nDraws = 0;
};

extern Randomizer RandomGenerator;
