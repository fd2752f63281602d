#pragma once
// The scene's central damage dispatch: a hit on some object, at some point, with some strength,
// becomes the right call on a shield, ship, planet chunk, creature, obstacle or the machine
// world's shield. It also fixes the physics layer numbers every part uses.
//
// Ships, shields, creatures, obstacles and the machine world are built elsewhere; each branch
// reaches them through a hook that answers true when it found its component and took the hit.
// An unset hook is a branch that finds nothing, so the dispatch falls through as it would.
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/voxel/Layers.h"

class CollisionController : public engine::Behaviour {
 public:
  static constexpr int executionOrder = -90;

  static inline int voxelLayer = Layers::Voxel;
  static inline int obstacleLayer = Layers::Obstacle;
  static inline int shipLayer = Layers::Ship;
  static inline int weaponLayer = Layers::Weapon;
  static inline int voxelPieceLayer = Layers::VoxelPiece;
  static inline int shieldLayer = Layers::Shield;
  static inline int creatureLayer = Layers::Creature;
  static inline int planetaryShieldLayer = Layers::PlanetaryShield;

  uint32_t borders = 0;
  uint32_t voxels = Layers::Mask(Layers::Voxel) | Layers::Mask(Layers::VoxelPiece);
  uint32_t weaponTarget = Layers::Mask(Layers::Voxel) | Layers::Mask(Layers::Obstacle) | Layers::Mask(Layers::Ship) |
                          Layers::Mask(Layers::VoxelPiece) | Layers::Mask(Layers::Shield) | Layers::Mask(Layers::Creature);
  uint32_t planetaryShield = Layers::Mask(Layers::PlanetaryShield);

  // Set when the controller's first frame starts, so it is valid from the scene's first frame.
  static CollisionController* instance() { return instance_.get(); }

  using Hook = std::function<bool(engine::SceneObject& objectHit, glm::vec3 pointHit, float damageAmount)>;
  static inline Hook shieldHit;           // Shield.Get + ImpactShield
  static inline Hook shipHit;             // Ship.Get + ImpactShip, else Controllable_Ship / Planet_Killer
  static inline Hook creatureHit;         // SpacewormBody / Spaceworm BodyPartHit
  static inline Hook obstacleHit;         // DestroyableObstacle.DamageObject
  static inline Hook machineworldShieldHit;  // MachineworldShield.AddImpact, on any layer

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
