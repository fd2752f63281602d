#pragma once
// A small stand-alone ship flown by the stick: it thrusts along its nose by the stick's push,
// turns towards where the stick points (backing off when the stick points behind it), and
// fires a copy of `weapon` from its muzzles in turn while Space or a fire control is held.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"

class Player : public engine::Behaviour {
 public:
  static constexpr float kShotInterval = 0.1f;
  static constexpr float kRecoil = 10.0f;
  static constexpr float kSpeedFactor = 5.0f;

  engine::Ref<engine::Rigidbody2D> rb;
  std::vector<glm::vec3> shootPoints;  // local muzzle points
  const engine::Template* weapon = nullptr;
  engine::Ref<engine::ParticleSystem> shootEffect;
  float wait = 0.0f;
  int32_t shootPoint = 0;
  float thrust = 0.0f;
  float acceleration = 0.0f;
  bool fireWeapon = false;
  std::vector<engine::Ref<engine::Collider2D>> colliders;

  void FireWeaponBool(bool state) { fireWeapon = state; }
  void FireWeapon();
  void ThrustShip();
  void RotateShip();
  // True when `target` lies behind the ship within 45 degrees of straight back (or either
  // direction is degenerate).
  bool FacingTarget(glm::vec2 target) const;

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& c) override { Push(c); }
  void OnCollisionStay2D(const engine::Collision2D& c) override { Push(c); }

 private:
  void Push(const engine::Collision2D& c);
};
