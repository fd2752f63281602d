/*
 * Turns a hit into one call on the first receiver found: the object's layer picks which component
 * to look up, and a layer whose component is absent falls through to the later tests instead of
 * ending the search.
 */
#include "game/voxel/CollisionController.h"

#include "game/foundation/DamageReceivers.h"
#include "game/voxel/VoxelObject.h"

using namespace Quillon::Damage;

bool CollisionController::CheckCollisionObject(engine::SceneObject& objectHit, glm::vec3 pointHit, float damageAmount) {
  const int layer = objectHit.layer();
  if (layer == Layers::Shield)
    if (auto* shield = objectHit.GetComponent<ShieldSurface>()) {
      shield->ImpactShield(pointHit, damageAmount);
      return true;
    }
  if (layer == Layers::Ship)
    if (auto* hull = objectHit.GetComponent<ShipHull>()) {
      // The hull is given a 2D point, so the hit's z is dropped here, as for the planetary shield
      // below.
      hull->ImpactShip(glm::vec2(pointHit), damageAmount);
      return true;
    }
  if (layer == Layers::Voxel || layer == Layers::VoxelPiece)
    if (VoxelObject* chunk = objectHit.GetComponent<VoxelObject>()) {
      chunk->ObjectImpact(pointHit, 3.0f, damageAmount, false);
      return true;
    }
  if (layer == Layers::Creature)
    if (auto* body = objectHit.GetComponent<CreatureBody>()) {
      body->BodyPartHit(pointHit, damageAmount);
      return true;
    }
  if (layer == Layers::Obstacle)
    if (auto* obstacle = objectHit.GetComponent<Obstacle>()) {
      obstacle->DamageObject(damageAmount);
      return true;
    }
  // The machine world's shield answers on whatever layer it sits.
  if (auto* shield = objectHit.GetComponent<PlanetaryShield>()) {
    shield->AddImpact(glm::vec2(pointHit), damageAmount);
    return true;
  }
  // Also reached when the layer matched but its component was missing; no damage was passed on.
  return false;
}
