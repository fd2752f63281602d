#pragma once
// Templates of destructible bodies: the chunk template every planet uses, the impact and
// destroy effects, the shared planet material, and a builder that makes a whole body from
// its map, colour map, crack and shatter textures.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Core.h"

namespace engine {
class Material;
}
class VoxelSpawner;

namespace Planets {

const engine::Template& VoxelChunkTemplate();
const engine::Template& ImpactEffectTemplate();
const engine::Template& VoxelDestroyEffectTemplate();
// The material every body shares; each chunk edits its own copy.
const std::shared_ptr<engine::Material>& PlanetMaterial();

struct BodyDesc {
  std::string name = "Planet";
  std::string mapPath;      // required
  std::string colourPath;   // optional: a plain grey surface without it
  std::string cracksPath;   // optional
  std::string shatterPath;  // optional: the body cannot break along lines without it
  glm::vec2 position{0.0f};
  float rotation = 0.0f;  // degrees
  float scale = 1.0f;
  glm::vec2 velocity{0.0f};       // given to the first chunk
  float angularVelocity = 0.0f;  // degrees/s
  engine::Ref<VoxelSpawner> orbitObject;
};

// Builds the body at the root of the active scene; null (logged) when its map cannot be read.
// Texture problems other than the map are logged and the body is made without them.
engine::SceneObject* CreateBody(const BodyDesc& desc);

// Folder of the generated planet content (maps, colours, cracks, shatter patterns).
std::string GeneratedPlanetFolder();

}  // namespace Planets
