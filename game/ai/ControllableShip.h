#pragma once
// The fighter the player places with a tap and then flies with the stick, the keys or a
// gamepad: a rapid cannon of pooled shots fired from its muzzles in turn, and a laser that
// carves at once, drains in a second and drops the shield while it fires. It has a hull and a
// shield, takes damage from contacts and weapons, and can pass through gates.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/foundation/DamageReceivers.h"
#include "game/foundation/GateTraveller.h"
#include "game/weapons/Weapon.h"

namespace engine {
class AudioSource;
class Collider2D;
class LineRenderer;
class ParticleSystem;
class Rigidbody2D;
class TrailRenderer;
}  // namespace engine

class Shield;

namespace Quillon::AI {
struct ShipData;
}

namespace Quillon::Weapons {

class Controllable_Ship;

// What the piloting display shows, read from the piloted ship each frame.
struct PilotedShipStatus {
  bool piloted = false;
  float speed = 0.0f;      // world units a second
  float thrust = 0.0f;     // the stick's push, 0..2
  float hull = 0.0f;       // 0..1 of the data's maxHull
  float shield = 0.0f;     // 0..1 of the shield's maximum
  float charge = 0.0f;     // the laser's energy, 0..1
  bool laserLocked = false;
};

// The laser, on a child of the ship. Not a weapon: it is the ship's, and ends with it.
class Controllable_Ship_Beam : public engine::Behaviour {
 public:
  static constexpr float kRange = 300.0f;
  static constexpr float kCarveRange = 4.0f;
  static constexpr float kRechargeRate = 0.25f;  // of a full charge per second

  // Laser energy 0..1, shared by every laser; full again once no laser is left.
  static inline float chargeAmount = 1.0f;
  std::string shootSound = "beam_loop";
  float intensity = 10.0f;  // per physics step
  engine::Ref<engine::ParticleSystem> impact;
  bool fire = false;
  bool disabled = false;
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::Ref<engine::SceneObject> parent;
  engine::Ref<engine::AudioSource> capturedAudio;
  float volumeMultiplier = 1.0f;
  // What the laser struck so far, for reports.
  int carves = 0;
  int hits = 0;

  void Fire();
  void Stop();
  void ActivateBeam();
  void DamageTarget(engine::SceneObject& objectHit, glm::vec2 pointHit);

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void ReleaseAudio();
};

// A cannon shot, handed out by its pool and back there when it hits or after two seconds.
class Controllable_Ship_Weapon : public Weapon {
 public:
  static constexpr float kFlightTime = 2.0f;
  bool alive = true;
  float time = kFlightTime;
  engine::Ref<engine::TrailRenderer> trail;

  void OnInitialiseWeapon(const RaycastHit&) override {}
  void OnUseWeapon() override {}
  void Fire() override;
  void OnWeaponCollisionEnter(engine::SceneObject& other, glm::vec2 contactPoint) override;

 protected:
  void Update() override;
};

class Controllable_Ship : public Weapon {
 public:
  static constexpr float kShotInterval = 0.1f;
  static constexpr float kRecoil = 10.0f;
  static constexpr float kReverseLength = 1.9f;
  static constexpr float kGateSpeed = 30.0f;
  static constexpr float kGateCooldown = 2.0f;

  std::vector<glm::vec3> shootPoints;
  const engine::Template* poolableWeapon = nullptr;
  engine::Ref<Controllable_Ship_Beam> beam;
  engine::Ref<engine::ParticleSystem> shootEffect;
  engine::Ref<engine::TrailRenderer> trail;
  std::string destroySound;
  const engine::Template* explodeEffect = nullptr;
  const AI::ShipData* shipData = nullptr;
  bool teleported = false;
  float wait = 0.0f;
  int32_t shootPoint = 0;
  float thrust = 0.0f;
  bool fireWeapon = false;
  bool fireSecondaryWeapon = false;
  bool destroyed = false;
  engine::Ref<Shield> shield;
  float currentHull = 0.0f;
  std::vector<engine::Ref<engine::TrailRenderer>> trails;
  std::vector<engine::Ref<engine::Collider2D>> colliders;
  // Shots fired, shots that struck something and gates passed, for reports.
  int shotsFired = 0;
  int shotHits = 0;
  int gatesPassed = 0;

  // The stick vector (length 0..2): empty reads the on-screen stick, the keys and the pad.
  static inline std::function<glm::vec2()> stick;
  static glm::vec2 MoveAmount();
  // The ship the player is flying, or null.
  static Controllable_Ship* Piloted();
  static PilotedShipStatus Status();

  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override;
  void OnExitWeapon() override;

  void FireWeapon();
  void FireSecondaryWeapon();
  void StopFiringSecondary();
  void ThrustShip();
  void RotateShip();
  bool IsThrustReverse() const;
  bool FacingTarget(glm::vec2 target) const;
  void DamageShip(glm::vec2 position, float intensity);
  void SetNewGateLocation(engine::SceneObject& gate);
  engine::Routine TeleportationCooldown();
  bool IsPiloted() const;

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnCollisionStay2D(const engine::Collision2D& collision) override;

 private:
  void ContactDamage(const engine::Collision2D& collision);
  void CollectParts();
  bool exploded_ = false;
};

// The hull's receiver for the damage dispatch and the gates' receiver: a weapon cannot also be
// either, so these sit beside the ship on its object and forward.
class ControllableShipHull : public Damage::ShipHull {
 public:
  void ImpactShip(glm::vec2 point, float force) override;
};

class ControllableShipGateTraveller : public Travel::GateTraveller {
 public:
  // The piloted ship only jumps: with no other gate it flies on through.
  Travel::GateOutcome SetNewGateLocation(engine::SceneObject* exitGate) override;
};

}  // namespace Quillon::Weapons
