#include "game/voxel/CollisionController.h"

#include "game/voxel/VoxelObject.h"

bool CollisionController::CheckCollisionObject(engine::SceneObject& objectHit, glm::vec3 pointHit, float damageAmount) {
  const int layer = objectHit.layer();
  if (layer == shieldLayer && shieldHit && shieldHit(objectHit, pointHit, damageAmount)) return true;
  if (layer == shipLayer && shipHit && shipHit(objectHit, pointHit, damageAmount)) return true;
  if (layer == voxelLayer || layer == voxelPieceLayer) {
    if (VoxelObject* chunk = objectHit.GetComponent<VoxelObject>()) {
      chunk->ObjectImpact(pointHit, 3.0f, damageAmount, false);
      return true;
    }
  }
  if (layer == creatureLayer && creatureHit && creatureHit(objectHit, pointHit, damageAmount)) return true;
  if (layer == obstacleLayer && obstacleHit && obstacleHit(objectHit, pointHit, damageAmount)) return true;
  if (machineworldShieldHit && machineworldShieldHit(objectHit, pointHit, damageAmount)) return true;
  return false;
}
