// The random choice of the fill start sounds.
#include "page/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

namespace {

// A fresh run: no value given out yet, the generator at a known seed.
void FreshRun(uint32_t seed) {
  // UsedValues outlives each test, so marks left by an earlier one would shorten the first cycle.
  std::fill(std::begin(UsedValues), std::end(UsedValues), 0);
  RandomGenerator.Reseed();
  // Comes after Reseed, so that this seed is the one in force and the draw count starts from zero.
  RandomSeed(seed);
}

std::vector<int> Draw(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(RandomNoRepeat(1, 34));
  return v;
}

std::vector<int> OneToThirtyFour() {
  std::vector<int> v(34);
  std::iota(v.begin(), v.end(), 1);
  return v;
}

TEST(RandomNoRepeat, EveryCycleGivesEachValueOnceInAnOrderOfItsSeed) {
  std::set<std::vector<int>> orders;
  for (uint32_t seed : {1u, 2u, 77u, 123456789u, 0xFFFFFFFFu}) {
    FreshRun(seed);
    // Nothing is reset between cycles: after 34 values RandomNoRepeat must start over by itself.
    for (int cycle = 0; cycle < 3; ++cycle) {
      std::vector<int> values = Draw(34);
      // The order is kept before the sort below destroys it.
      if (cycle == 0) orders.insert(values);
      std::sort(values.begin(), values.end());
      EXPECT_EQ(values, OneToThirtyFour()) << "seed " << seed << ", cycle " << cycle;
    }
  }
  EXPECT_EQ(orders.size(), 5u) << "each seed gives its own order";
}

TEST(RandomNoRepeat, ANewCycleStartsWithAValueOtherThanItsFirstDraw) {
  int differentFromLast = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    FreshRun(seed * 7919u);
    const std::vector<int> cycle = Draw(34);
    // The value the 35th call draws first, from a generator state we choose.
    RandomSeed(seed);
    // Predicts the draw: seed 1 gives 41 first, and 1 + 41 % 34 is 8, so the 35th call must not
    // return 8.
    const int firstDraw = 1 + RandomValue() % 34;
    // The prediction used up a value, so the generator is rewound for the real call.
    RandomSeed(seed);
    const int next = RandomNoRepeat(1, 34);
    ASSERT_NE(next, firstDraw) << "seed " << seed;
    // Repeating the old cycle's last value is allowed, so it is counted here and only bounded
    // loosely below.
    differentFromLast += next != cycle.back();
    // The rest of the new cycle still avoids repeats.
    std::vector<int> rest = Draw(33);
    rest.push_back(next);
    std::sort(rest.begin(), rest.end());
    ASSERT_EQ(rest, OneToThirtyFour()) << "seed " << seed;
  }
  EXPECT_GT(differentFromLast, 250);
}

TEST(Randomizer, FollowsTheLinearCongruentialRule) {
  RandomSeed(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724};
  for (int v : expected) EXPECT_EQ(RandomValue(), v);
}

TEST(Randomizer, NextOfAOneValueRangeIsThatValue) {
  RandomGenerator.Reseed();
  // A range of one value leaves remainder 0 whatever is drawn, also for negative and large bounds.
  for (int lo : {-40000, -1, 0, 1, 34, 32767, 1 << 29})
    for (int i = 0; i < 50; ++i) EXPECT_EQ(RandomGenerator.Next(lo, lo), lo);
}

TEST(Randomizer, RangesReaching32767TakeTwoValues) {
  const struct {
    int lo, hi;
    bool wide;
  } cases[] = {{0, 32766, false}, {5, 100, false}, {0, 32767, true}, {-3, 40000, true}, {0, (1 << 30) - 1, true}};
  for (const auto& c : cases) {
    for (uint32_t seed : {3u, 99u, 2024u}) {
      RandomGenerator.Reseed();
      RandomSeed(seed);
      const int64_t first = RandomValue(), second = RandomValue();
      // The first value supplies the high bits: 41 then 18467 make 41 * 32768 + 18467 = 1361955,
      // which over 0..32767 comes down to 18467.
      const int64_t v = c.wide ? (first << 15 | second) : first;
      RandomSeed(seed);
      EXPECT_EQ(RandomGenerator.Next(c.lo, c.hi), c.lo + int(v % (int64_t(c.hi) - c.lo + 1)))
          << c.lo << ".." << c.hi << " seed " << seed;
    }
  }
  RandomGenerator.Reseed();
  int above = 0;
  // A single 15-bit value could never pass 32767, while nearly all of the 30-bit range lies above
  // it.
  for (int i = 0; i < 100; ++i) above += RandomGenerator.Next(0, (1 << 30) - 1) > 32767;
  EXPECT_GT(above, 90) << "a 30-bit range is covered, not only its first 15 bits";
}

TEST(Randomizer, ReseedsAfterEveryThousandDraws) {
  RandomGenerator.Reseed();
  for (int i = 0; i < 1000; ++i) RandomGenerator.Next(1, 34);
  EXPECT_EQ(RandomGenerator.nDraws, 1000);
  // The call that finds the count at 1000 reseeds and is not counted itself, so the next one makes
  // it 1.
  RandomGenerator.Next(1, 34);
  EXPECT_EQ(RandomGenerator.nDraws, 0) << "the 1001st draw reseeded";
  RandomGenerator.Next(1, 34);
  EXPECT_EQ(RandomGenerator.nDraws, 1);
}

}  // namespace
