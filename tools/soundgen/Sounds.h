#pragma once
// The game's sound effects, each a recipe of the synthesis kit from a fixed seed.
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

inline constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
// Loud, short effects and quieter beds, so that loops never bury the hits.
inline constexpr float kHitLevel = -16.0f;
inline constexpr float kShotLevel = -16.0f;
inline constexpr float kLoopLevel = -21.0f;

struct SoundRecipe {
  std::string file;  // without extension
  Buffer (*make)(uint64_t seed);
  uint64_t seed;
};

const std::vector<SoundRecipe>& AllSounds();
// The black hole, the vortex and the antimatter blast (FieldSounds.cpp).
const std::vector<SoundRecipe>& FieldWeaponSounds();
// The projectile and explosive weapons' sounds, part of AllSounds.
const std::vector<SoundRecipe>& ProjectileSounds();

}  // namespace soundgen
