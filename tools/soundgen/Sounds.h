#pragma once
// The game's sound effects, each a recipe of the synthesis kit from a fixed seed.
#include <cstdint>
#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

struct SoundRecipe {
  std::string file;  // without extension
  Buffer (*make)(uint64_t seed);
  uint64_t seed;
};

const std::vector<SoundRecipe>& AllSounds();
// The black hole, the vortex and the antimatter blast (FieldSounds.cpp).
const std::vector<SoundRecipe>& FieldWeaponSounds();

}  // namespace soundgen
