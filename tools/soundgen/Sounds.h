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
// The projectile and explosive weapons' sounds, part of AllSounds.
const std::vector<SoundRecipe>& ProjectileSounds();

}  // namespace soundgen
