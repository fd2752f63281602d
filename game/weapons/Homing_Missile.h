#pragma once
// A steering missile fired by ships, turrets and missile pods out of the pools: it starts at a
// quarter of its speed, accelerates, and turns towards its target less sharply the longer it
// flies. The player launches one along the aim drag; it homes on what lies under the drag.
#include <glm/glm.hpp>

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/TrailRenderer.h"
#include "game/weapons/Weapon.h"

namespace Quillon::Weapons {

// New angular velocity (degrees per second) of a missile facing `facing` that wants to head
// along `dir` (a unit vector, or zero). A target exactly behind gives no cross product at all;
// the missile then turns with a fixed sign instead of flying on for ever.
float SteerAngularVelocity(float angularVelocity, glm::vec2 facing, glm::vec2 dir, float rotSpeed);
// The turning gain after `dt` seconds more of flight: it decays by a tenth of the launch gain a
// second and never drops below kMinRotationSpeed.
float DecayRotationSpeed(float current, float launch, float dt);

class Homing_Missile : public Weapon {
 public:
  static constexpr float kMinRotationSpeed = 10.0f;
  // How fast the velocity follows the nose, per second. At one per second a missile at full
  // speed slides on along its old course for a second and circles any target nearer than about
  // its speed in units; four keeps the slide under a quarter of that.
  static constexpr float kVelocityResponse = 4.0f;
  // How far the player's missile looks for a target around the drag's start.
  static constexpr float kPlayerTargetRadius = 40.0f;

  bool alive = true;
  float time = 0.0f;
  engine::Ref<engine::TrailRenderer> trail;
  engine::Ref<engine::Rigidbody2D> targetRb;
  float rotationSpeed = 200.0f;
  float currentRotSpeed = 200.0f;

  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override;
  void Fire() override;
  void Update() override;
  void FixedUpdate() override;
  void OnWeaponCollisionEnter(engine::SceneObject& other, glm::vec2 contactPoint) override;
  // The missile's end: its impact effect where it is, then the base end. Once per flight.
  void Destroy();

 private:
  bool playerLaunch_ = false;
};

}  // namespace Quillon::Weapons
