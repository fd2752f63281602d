#pragma once
// Shapes and effects of the projectile and explosive weapons, each drawn from vertex colours
// so they need no image files: built once by RegisterWeaponContent.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Template.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTypes.h"

namespace Quillon::Weapons {

struct WeaponContent;
// Loads the assets of the orb, the missiles, the pod, the mine, the remote charge and the
// terraformer from `root` (the folder holding weapons/) and builds their templates.
void BuildProjectileWeapons(WeaponContent& content, const std::string& root);

// A fan about the origin: `rim(angle)` gives the radius, colours blend from centre to rim.
std::shared_ptr<engine::Mesh> FanMesh(int sides, float (*rim)(float angle), glm::vec4 centre, glm::vec4 edge);
// Convex or star-shaped outlines as fans from their first point's centroid, one colour each,
// drawn in order (later shapes on top).
struct MeshShape {
  std::vector<glm::vec2> outline;
  glm::vec4 centre;
  glm::vec4 edge;
};
std::shared_ptr<engine::Mesh> ShapesMesh(const std::vector<MeshShape>& shapes);

// A one-shot burst of particles for a pooled impact effect: `count` particles at `speed`
// lasting `life` seconds, of `size`, fading from `from` to `to`.
struct BurstLook {
  int count;
  float speed, life, size;
  engine::Colour from, to;
  float spread = 360.0f;
};
void AddEffectBurst(engine::SceneObject& root, const char* name, const BurstLook& look, int sortingOrder = 30);

}  // namespace Quillon::Weapons
