#include "page/random.h"

#include <windows.h>

namespace {
uint32_t dwRandomState = 1;
}  // namespace

void RandomSeed(uint32_t seed) { dwRandomState = seed; }

int RandomValue() {
  dwRandomState = dwRandomState * 214013u + 2531011u;
  return int((dwRandomState >> 16) & 0x7FFF);
}

Randomizer::Randomizer() { Reseed(); }

void Randomizer::Reseed() {
  RandomSeed(timeGetTime());
  nDraws = 0;
}

int Randomizer::Next(int lo, int hi) {
  if (++nDraws > 1000) Reseed();
  if (hi < lo) return lo;
  int64_t v;
  if (hi >= 32767) {
    const int64_t high = RandomValue();
    v = (high << 15) | RandomValue();
  } else {
    v = RandomValue();
  }
  return int(lo + v % (int64_t(hi) - lo + 1));
}

int RandomNoRepeat(int lo, int hi) {
  // The flags cover 0 to 34 only; anything else is a caller's mistake that
  // must not write past them.
  if (lo < 0 || hi > 34 || lo > hi) return lo;
  int r = RandomGenerator.Next(lo, hi);
  const int start = r;
  while (UsedValues[r]) {
    r = r == hi ? lo : r + 1;
    if (r == start) {
      for (int32_t& used : UsedValues) used = 0;
      do r = RandomGenerator.Next(lo, hi);
      while (r == start && lo != hi);
    }
  }
  UsedValues[r] = 1;
  return r;
}

int32_t UsedValues[35];
// Seeded before the program's main function runs.
Randomizer RandomGenerator;
