// Random choices for the fill start sounds: a clock-seeded generator, and a
// picker that gives every value of a range once before any comes again.
#pragma once

#include <cstdint>

// The generator under Randomizer: 15-bit values (0 to 32767) from the linear
// congruential rule state = state * 214013 + 2531011 (mod 2^32). One state for
// the whole program, as the C library's rand() has.
void RandomSeed(uint32_t seed);
int RandomValue();

class Randomizer {
 public:
  Randomizer();

  // Seeds the generator from the multimedia clock and starts counting anew.
  void Reseed();
  // A value in [lo, hi] for lo <= hi. Every 1001st draw reseeds first; a range
  // reaching 32767 or beyond takes a 30-bit number made of two values.
  int Next(int lo, int hi);

  int32_t nDraws = 0;  // values drawn since the last reseed
};

extern Randomizer RandomGenerator;

// One flag for each value 0 to 34: given out in the running cycle.
extern int32_t UsedValues[35];

// A value in [lo, hi], within 0 to 34, that has not been given out since the
// range was last used up; the first value of a new cycle differs from the
// value that call drew first.
int RandomNoRepeat(int lo, int hi);
