// The shared random generator. Integer ranges exclude the upper bound, float ranges include
// it. Seeded once per run (--seed N) so headless runs repeat exactly.
#pragma once
#include <cstdint>

namespace engine {

struct Random {
  static void InitState(uint64_t seed);
  static uint64_t Seed();  // the last InitState's seed, for generators of their own
  static int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // 0..1 inclusive
  static uint32_t NextU32();
};

}  // namespace engine
