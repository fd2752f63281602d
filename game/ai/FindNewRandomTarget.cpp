/*
 * Rejection sampling: ObtainNewTargetPosition draws points in a disc of radius borderSize around
 * the world origin and keeps the first that has nothing within the clearance and is not enclosed
 * by voxels. The accepted point stays in position, which is also the answer when a later call
 * finds nothing.
 */
#include "game/ai/FindNewRandomTarget.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics2D.h"

namespace Quillon::AI {

glm::vec2 FindNewRandomTarget::TryAvailableTarget() const { return engine::Random::insideUnitCircle() * borderSize; }

int FindNewRandomTarget::NumOfObjectsInArea(glm::vec2 newPosition) {
  return engine::Physics2D::OverlapCircle(newPosition, clearance, detectedColliders, int(unflyableLayerMask));
}

bool FindNewRandomTarget::CheckRaycastVoxel(glm::vec2 target, glm::vec2 direction) const {
  return bool(engine::Physics2D::Raycast(target, direction, engine::Physics2D::Infinity, int(voxelLayer)));
}

bool FindNewRandomTarget::InVoxelVolume(glm::vec2 target) const {
  // One ray that escapes is enough to count as outside.
  return CheckRaycastUp(target) && CheckRaycastDown(target) && CheckRaycastLeft(target) && CheckRaycastRight(target);
}

glm::vec2 FindNewRandomTarget::ObtainNewTargetPosition() {
  for (int draw = 0; draw < maxDraws; ++draw) {
    const glm::vec2 p = TryAvailableTarget();
    if (NumOfObjectsInArea(p) > 0 || InVoxelVolume(p)) continue;
    position = p;
    hasDestination_ = true;
    return position;
  }
  if (!loggedNoFreePoint_) {
    loggedNoFreePoint_ = true;
    engine::Log::Warn("no free destination in {} draws; the ship keeps its course", maxDraws);
  }
  // Before the first success each failed call takes the ship's current position.
  if (!hasDestination_) {
    const glm::vec3 own = transform().position();
    position = {own.x, own.y};
  }
  return position;
}

}  // namespace Quillon::AI
