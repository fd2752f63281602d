#pragma once
// The scene's one damage dispatch: a hit on some object, at some point, with some strength,
// becomes the right call on a shield, ship, planet chunk, creature, obstacle or the machine
// world's shield, found by layer on the object that was hit (see DamageReceivers.h).
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/foundation/Layers.h"

class CollisionController : public engine::Behaviour {
 public:
  static constexpr int executionOrder = -90;

  // Layer masks the scene configures.
  uint32_t borders = Layers::Mask(Layers::Border);
  uint32_t voxels = Layers::Mask(Layers::Voxel) | Layers::Mask(Layers::VoxelPiece);
  uint32_t weaponTarget = Layers::Mask(Layers::Voxel) | Layers::Mask(Layers::Obstacle) | Layers::Mask(Layers::Ship) |
                          Layers::Mask(Layers::VoxelPiece) | Layers::Mask(Layers::Shield) | Layers::Mask(Layers::Creature);
  uint32_t planetaryShield = Layers::Mask(Layers::PlanetaryShield);

  // Set when the controller's first frame starts, so it is valid from the scene's first frame.
  static CollisionController* instance() { return instance_.get(); }

  // True when some component took the hit.
  bool CheckCollisionObject(engine::SceneObject& objectHit, glm::vec3 pointHit, float damageAmount);

 protected:
  void Start() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_.get() == this) instance_.Reset();
  }

 private:
  static inline engine::Ref<CollisionController> instance_;
};
