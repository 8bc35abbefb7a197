/*
 * Keeps one process-wide PCG32 stream. The integer and float draws all advance the same g_state,
 * so adding or dropping a draw anywhere shifts the results that follow it for a given seed.
 */
#include "engine/random.h"

namespace engine {
namespace {
// PCG32: small, fast and the same on every platform.
uint64_t g_state = 0x853c49e6748fea9bULL;
const uint64_t kInc = 0xda3e39cb94b95bdbULL;
}  // namespace

uint32_t Random::NextU32() {
  uint64_t old = g_state;
  g_state = old * 6364136223846793005ULL + kInc;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

uint64_t g_seed = 0;

uint64_t Random::Seed() { return g_seed; }

void Random::InitState(uint64_t seed) {
  g_seed = seed;
  g_state = 0;
  NextU32();
  g_state += seed;
  NextU32();
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits since the distance may not fit an int: from -2147483648 to 2147483647 it is
  // 4294967295, and a plain int subtraction would overflow.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(NextU32() % span));
}

float Random::value() { return static_cast<float>(NextU32()) / 4294967295.0f; }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
