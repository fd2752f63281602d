#pragma once
// Game randomness: one seeded generator, so a scripted run repeats exactly.
// A float between two bounds may take either bound; an integer from a to b never reaches b.
#include <cstdint>

#include <glm/glm.hpp>

namespace engine::Random {

void InitState(uint64_t seed);
uint32_t NextU32();
float value();                       // [0, 1], both ends reachable
float Range(float minInclusive, float maxInclusive);
int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
glm::vec2 insideUnitCircle();
glm::vec2 onUnitCircle();

}  // namespace engine::Random
