// The shared random generator. Integer ranges exclude the upper bound, float ranges include
// it. Seeded once per run: --seed N repeats a run exactly; without it the seed comes from
// the system's entropy.
#pragma once
#include <cstdint>

namespace engine {

struct Random {
  static void InitState(uint64_t seed);
  static uint64_t seed();  // the last seed given to InitState
  // A seed drawn from the system's entropy, for runs that are not asked to repeat.
  static uint64_t EntropySeed();
  static int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // 0..1 inclusive
  static uint32_t NextU32();
};

}  // namespace engine
