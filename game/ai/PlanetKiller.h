#pragma once
// The planet killer: an armoured ship that warps in where the aim drag began, brakes, opens its
// blades, spins up and burns a planet with a particle beam for twelve seconds, then turns
// around and warps out. Its beam's hits on planets are counted: the ninth damaging one
// shatters the planet.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/DamageReceivers.h"
#include "game/weapons/Weapon.h"

namespace engine {
class Animator;
class Collider2D;
class Renderer;
}  // namespace engine

class ObjectIndicator;
class Shield;

namespace Quillon::AI {
struct ShipData;
}

namespace Quillon::Weapons {

class Planet_Killer : public Weapon {
 public:
  static constexpr float kFiringTime = 12.0f;
  static constexpr float kShieldBreakSpin = 1.5f;
  static constexpr float kTurnTime = 3.0f;
  static constexpr float kWarpOutTime = 2.0f;
  // Animator parameters and the material's warp amount.
  static constexpr const char* kOpenBlades = "OpenBlades";
  static constexpr const char* kSpinSpeed = "SpinSpeed";
  static constexpr const char* kWarp = "_Warp";

  float timeToSlowDown = 1.0f;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Renderer> rend;
  engine::Ref<engine::Collider2D> _col;
  engine::Ref<engine::ParticleSystem> shootEffect;
  engine::Ref<engine::ParticleSystem> warpEffect;
  const AI::ShipData* shipData = nullptr;
  std::string warp = "warp_in";
  std::string sequence = "beam_loop";
  std::string destroySound = "explosion_large";
  bool reachedDestination = false;
  float pos = 0.0f;
  float maxHealth = 100.0f;
  float currentHealth = 0.0f;
  glm::vec3 movePos{0.0f};
  engine::Ref<Shield> shield;
  engine::Ref<ObjectIndicator> indicator;
  bool isMoving = false;
  float delayBeforeShooting = 1.0f;
  float remainingTimeA = 0.0f;
  // The "_Warp" last written, also read headless.
  float warpAmount = 1.0f;
  float spin = 0.0f;
  // The health and shield bars, 0..1 (0 when the maximum is 0).
  float healthBar = 0.0f;
  float shieldBar = 0.0f;
  bool destroyed = false;
  // Where the sequence is, for reports: "warping", "braking", "opening", "firing", "turning",
  // "leaving", "gone", "destroyed".
  std::string stage = "warping";

  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override;
  void OnExitWeapon() override;
  void SlowWhenNearDestination();
  void StartShootSequence();
  void ExitScene();
  void ImpactShip(glm::vec2 position, float intensity);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  engine::Routine _SlowWhenNearDestination();
  engine::Routine _StartShootSequence();
  engine::Routine _ExitScene();
  void SetWarp(float amount);
  void ReleaseSound();
};

// Turns the beam's particle hits into damage, at most four times a second.
class Planet_Killer_Beam : public engine::Behaviour {
 public:
  static constexpr float kDamageInterval = 0.25f;
  static constexpr int kImpactsBeforeShatter = 8;

  engine::Ref<engine::ParticleSystem> impact;
  engine::Ref<Weapon> parentWeapon;
  int _impacts = 0;
  float _damageDelay = 0.0f;
  bool _hit = false;
  std::vector<engine::ParticleCollisionEvent> collisionEvents;
  // Damaging hits of every kind, for reports.
  int damagingHits = 0;

  void OnParticleCollision(engine::SceneObject& other) override;
  // One particle hit at `intersection` on `other`'s collider object `hitObject`.
  void BeamHit(engine::SceneObject& hitObject, glm::vec3 intersection);
};

// The hull's receiver for the damage dispatch, beside the planet killer on its object.
class PlanetKillerHull : public Damage::ShipHull {
 public:
  void ImpactShip(glm::vec2 point, float force) override;
};

}  // namespace Quillon::Weapons
