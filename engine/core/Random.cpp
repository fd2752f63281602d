/*
 * Draws every random value from one shared four-word state, so the same seed followed by the same
 * calls in the same order gives the same results.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine::Random {
namespace {
// xoshiro128**: small, fast and good enough for gameplay.
uint32_t state[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void InitState(uint64_t seed) {
  for (uint32_t& s : state) s = static_cast<uint32_t>(SplitMix(seed) >> 16);
  // An all-zero state would produce zeros for ever.
  if ((state[0] | state[1] | state[2] | state[3]) == 0) state[0] = 1;
}

uint32_t NextU32() {
  const uint32_t result = Rotl(state[1] * 5, 7) * 9;
  const uint32_t t = state[1] << 9;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = Rotl(state[3], 11);
  return result;
}

float value() {
  // 24 bits over 2^24 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Range(float minInclusive, float maxInclusive) {
  float v = minInclusive + (maxInclusive - minInclusive) * value();
  return v;
}

int Range(int minInclusive, int maxExclusive) {
  // An empty range returns without a draw, so it does not advance the sequence.
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Scales the draw by the span and keeps the high half: for Range(0, 6) a draw of 0x80000000
  // gives 3 and the largest draw gives 5.
  return static_cast<int>(minInclusive + static_cast<int64_t>((uint64_t(NextU32()) * span) >> 32));
}

glm::vec2 insideUnitCircle() {
  float a = value() * 6.28318530718f;
  // The square root spreads points evenly over the area: a draw of 0.25 gives radius 0.5, and that
  // inner disc holds a quarter of the area.
  float r = std::sqrt(value());
  return {r * std::cos(a), r * std::sin(a)};
}

glm::vec2 onUnitCircle() {
  float a = value() * 6.28318530718f;
  return {std::cos(a), std::sin(a)};
}

}  // namespace engine::Random
