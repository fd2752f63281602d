#pragma once
// A pod dropped with a tap: it releases its homing missiles ring by ring, ships first (one
// missile from every ring of 50, 100, 150 and 200 units that reaches a ship), then anything
// in reach, and sends the rest out untargeted. Inside a planet it bursts instead.
#include <array>
#include <cstdint>

#include "engine/physics/Collider2D.h"
#include "game/foundation/Layers.h"
#include "game/weapons/Weapon.h"

namespace Quillon::Weapons {

class MissileCluster : public Weapon {
 public:
  static constexpr std::array<float, 4> kRings = {50.0f, 100.0f, 150.0f, 200.0f};
  // Missiles leave from a small circle about the pod, clear of each other.
  static constexpr float kReleaseOffset = 1.5f;

  int32_t missilesToSpawn = 8;
  const engine::Template* missile = nullptr;  // pooled homing missile
  uint32_t shipTargets = Layers::Mask(Layers::Ship);
  uint32_t targetLayers = Layers::Mask(Layers::Voxel) | Layers::Mask(Layers::VoxelPiece) |
                          Layers::Mask(Layers::Obstacle) | Layers::Mask(Layers::Creature);
  const engine::Template* explodeEffect = nullptr;
  int32_t missilesFired = 0;
  // Its own buffer: spawning a missile may run queries into the shared ones.
  std::array<engine::Collider2D*, 40> scanColliders{};

  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override;
  void SpawnMissile(engine::SceneObject* target);

 private:
  void FireRings(uint32_t layers, bool shipsOnly);
};

}  // namespace Quillon::Weapons
