#pragma once
// The play area's templates: the border ring, asteroids in three sizes with their bursts and
// fragments, the scenery black hole, the shatter blast and the scenery elements. Meshes and
// outlines are made here from fixed seeds, so every run looks the same.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Core.h"

namespace engine {
class Texture2D;
}

enum class AsteroidSize { Small = 0, Medium = 1, Large = 2 };

struct AsteroidKind {
  float radius;
  float mass;
  float health;
  int fragments;  // 4 to 6
};
const AsteroidKind& AsteroidKindOf(AsteroidSize size);
// "Small", "Medium" or "Large"; false for anything else.
bool ParseAsteroidSize(std::string_view name, AsteroidSize& out);

namespace PlayAreaContent {

// Outer radius of the border ring at scale 1: bodies flung further than this are lost.
inline constexpr float kBorderOuterRadius = 1000.0f;

const engine::Template& BorderTemplate();
const engine::Template& AsteroidTemplate(AsteroidSize size);
const engine::Template& BlackHoleTemplate();
const engine::Template& PlanetKillerBlastTemplate();
// A scenery element by name ("DustCloud", "DustWisp", "FarRock", "FarRockCluster", "Debris",
// "Beacon"), or null.
const engine::Template* SceneryElement(std::string_view name);
const std::vector<std::string>& SceneryElementNames();
// The generated scenery masks' folder, and a mask loaded from a PNG (null, logged, on failure).
std::string GeneratedSceneryFolder();
std::shared_ptr<engine::Texture2D> LoadSceneryMask(const std::string& path);

}  // namespace PlayAreaContent
