#pragma once
// A gun on a child of a ship (or of a weapon): after its activation delay it scans for a hostile
// ship or creature, else any other target, turns to it and fires pooled shots through its
// muzzles one after another. When the player has taken over its ship, the primary turret turns
// back to rest and fires along its facing on the fire control.
#include <array>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"

namespace engine {
class Collider2D;
}

namespace Quillon::Weapons {
class Allegiance;
class Weapon;
}  // namespace Quillon::Weapons

namespace Quillon::AI {

class Ship;

class Turret : public engine::Behaviour {
 public:
  uint32_t turretTargetLayers = 0;
  std::vector<engine::Ref<engine::SceneObject>> shootPoints;
  const engine::Template* shootObj = nullptr;
  engine::Ref<engine::SceneObject> target;
  bool onlyAttackShips = false;
  bool TurretActivated = false;
  float TurretActivationTime = 5.0f;
  engine::Ref<Weapons::Allegiance> allegiance;
  std::vector<engine::Ref<engine::Collider2D>> colliders;
  bool primaryTurret = false;
  engine::Ref<Ship> parentShip;
  float scanRate = 0.5f;
  float lastScan = -std::numeric_limits<float>::infinity();
  float scanRadius = 40.0f;
  float fireRate = 0.0f;
  float lastFired = -std::numeric_limits<float>::infinity();
  bool fireWeapon = false;
  std::array<engine::Collider2D*, 40> scanColliders{};
  float rotationSpeed = 10.0f;
  int shootPoint = 0;
  float secondaryFireRate = 0.1f;
  bool randomDir = false;
  float lastFiredSecondary = -std::numeric_limits<float>::infinity();

  // The owner's faction, or -1 when no parent carries one.
  int FactionID() const;
  bool underPlayerControl() const;
  void DefaultTurretUpdate();
  void ScanForTarget();
  void RotateTurret(glm::vec3 towards);
  // False when no shot left.
  bool FireWeapon();
  void SetFiredBy(Weapons::Weapon& weapon);
  // Ends the shots still riding on the turret (beams), as its ship goes back to its pool.
  void RecallShots();

 protected:
  void Awake() override;
  void Update() override;

 private:
  void CountDownActivation();
};

}  // namespace Quillon::AI
