#include "game/weapons/WeaponPlacement.h"

#include "engine/core/SceneObject.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

glm::vec2 AimPosition(glm::vec2 startArrow, glm::vec2 endArrow, float cameraSize) {
  const float d = cameraSize + kAimDistanceMargin;
  const glm::vec2 back = startArrow - endArrow;
  const float len = glm::length(back);
  if (!(len > 0.0f)) return startArrow;
  return startArrow + (back / len) * d;
}

glm::vec2 AimVector(glm::vec2 position, glm::vec2 endArrow, float cameraSize) {
  const float d = cameraSize + kAimDistanceMargin;
  return (endArrow - position) / d;
}

bool CheckRaycastVoxelTest(glm::vec2 direction, glm::vec3 position, uint32_t voxelMask,
                           engine::Ref<engine::SceneObject>& volume) {
  WeaponWorld& world = WeaponWorld::Get();
  engine::SceneObject* hit = world.Raycast(glm::vec2(position), direction, voxelMask);
  if (!hit || !world.IsVoxelChunk(*hit)) return false;
  if (!volume) {
    volume = hit;
    return true;
  }
  // Each piece of a body is named with its own number, so only the piece the first ray met counts:
  // a point between two pieces of one planet is not inside either.
  return hit->name() == volume->name();
}

bool InVoxelVolumeTest(glm::vec3 position, uint32_t voxelMask, engine::Ref<engine::SceneObject>& volume,
                       float densityRange, bool strict) {
  static constexpr glm::vec2 kDirections[4] = {{0.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}};
  for (const glm::vec2& dir : kDirections) {
    if (!CheckRaycastVoxelTest(dir, position, voxelMask, volume)) {
      volume.Reset();
      return false;
    }
  }
  const float density = WeaponWorld::Get().GetDensity(*volume, position + glm::vec3(1.0f, 1.0f, 0.0f), densityRange);
  return strict ? density > 0.5f : density >= 0.5f;
}

}  // namespace Quillon::Weapons
