#pragma once
// The physical world as the weapons, the weapon controller and the input controller see it:
// 2D queries and bodies, and the planets they carve. It runs on the engine's 2D physics and
// the scene's chunks; a test installs a scripted world in its place for as long as it lives.
// Hits on ships, shields and the like go through the damage receivers (DamageReceivers.h).
#include <cstdint>
#include <span>

#include <glm/glm.hpp>

#include "game/foundation/Layers.h"

namespace engine {
class SceneObject;
class Collider2D;
}  // namespace engine

struct VoxelImage;

namespace Quillon::Weapons {

namespace Layers = ::Layers;

class WeaponWorld {
 public:
  virtual ~WeaponWorld() = default;

  // The installed world, or the one over the running scene.
  static WeaponWorld& Get();
  static void Install(WeaponWorld* world);  // null restores the scene's world

  // Layer masks the scene configures.
  uint32_t voxelMask = Layers::Mask(Layers::Voxel) | Layers::Mask(Layers::VoxelPiece);
  uint32_t borderMask = Layers::Mask(Layers::Border);
  uint32_t defaultQueryMask = Layers::DefaultQuery;

  // --- 2D queries ---------------------------------------------------------------------
  // The object of the first collider an unbounded ray from `origin` along `direction` hits
  // (colliders containing the origin count), or null.
  virtual engine::SceneObject* Raycast(glm::vec2 origin, glm::vec2 direction, uint32_t layerMask);
  // Colliders within `radius` of `centre`, written into `out` (one of PhysicsPool's buffers);
  // returns the count. Colliders of `ignore` and its children are left out.
  virtual int OverlapCircle(glm::vec2 centre, float radius, uint32_t layerMask, std::span<engine::Collider2D*> out,
                            const engine::SceneObject* ignore = nullptr);
  // The object of the first collider a ray of `distance` hits, with the point in `point`; null
  // (and `point` untouched) on a miss.
  virtual engine::SceneObject* RaycastPoint(glm::vec2 origin, glm::vec2 direction, float distance, uint32_t layerMask,
                                            glm::vec2& point);

  // --- bodies ---------------------------------------------------------------------------
  virtual bool HasBody(const engine::SceneObject& object);
  virtual float Mass(const engine::SceneObject& object);
  virtual glm::vec2 Velocity(const engine::SceneObject& object);
  virtual void SetVelocity(engine::SceneObject& object, glm::vec2 velocity);
  virtual glm::vec2 WorldCentreOfMass(const engine::SceneObject& object);
  virtual void AddForce(engine::SceneObject& object, glm::vec2 force);
  // Switches the body's simulation (and with it its contacts) on or off.
  virtual void SetSimulated(engine::SceneObject& object, bool simulated);
  // Degrees per second, counter-clockwise.
  virtual float AngularVelocity(const engine::SceneObject& object);
  virtual void SetAngularVelocity(engine::SceneObject& object, float degreesPerSecond);
  // Stops collisions between every collider of `a` and every border collider.
  virtual void IgnoreBorderCollisions(engine::SceneObject& a);
  virtual bool IsBorder(const engine::SceneObject& object);
  // Whether the play area has a border at all; without one nothing is outside it.
  virtual bool HasBorder();
  // Scale of the play-area border (1 for the default radius of 250, and without a border).
  virtual float BorderScale();

  // --- planets ----------------------------------------------------------------------------
  virtual bool IsVoxelChunk(const engine::SceneObject& object);
  virtual float GetDensity(engine::SceneObject& chunk, glm::vec3 position, float range);
  virtual void ObjectImpact(engine::SceneObject& chunk, glm::vec3 position, float range, float intensity,
                            bool spawnImpact);
  // The stamp of a growing blast: `texture` eats into the chunk in the ring from `minRange` to
  // `range` around `position`.
  virtual void ObjectImpactTexture(engine::SceneObject& chunk, glm::vec3 position, float range, float minRange,
                                   const VoxelImage& texture);
};

}  // namespace Quillon::Weapons
