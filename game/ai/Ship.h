#pragma once
// An AI ship: one pooled object built from a generic template and dressed at every spawn from a
// ShipData its faction flies. Hits go to its shield while the shield has points, then to the
// hull; at 0 it dies with an effect and goes back to its pool; an EMP disables it for a while;
// a weapon of another faction touching it costs the two factions opinion.
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/physics/PolygonCollider2D.h"
#include "game/ai/AIStartPath.h"
#include "game/foundation/GateTraveller.h"

namespace engine {
class SpriteRenderer;
class TrailRenderer;
class ParticleSystem;
class Collider2D;
}  // namespace engine

class ObjectIndicator;
class Poolable;
class Shield;

namespace Quillon::Weapons {
class Allegiance;
}

namespace Quillon::AI {

class AIManager;
class FindNewRandomTarget;
class Turret;
struct Faction;
struct ShipData;

class Ship : public AIStartPath {
 public:
  enum class SensorRange { Low = 75, Medium = 90, High = 120 };
  static constexpr int kNoFaction = std::numeric_limits<int>::min();
  static constexpr float kEnterSceneDelay = 2.0f;
  static constexpr float kFirstSensorPing = 0.1f;
  static constexpr float kEmpTrailTime = 1.5f;
  // Opinion a weapon contact costs directly; the AI manager takes a further 1.
  static constexpr float kContactOffence = 0.1f;

  // --- class-wide state ------------------------------------------------------------------
  static inline bool playWarpInSoundEffect = true;
  // Raised after a hit reached the hull, while anyone listens (shields raise their own).
  static inline engine::Event<Ship&> onShipHitE;
  static inline engine::Event<Ship&> onShipDestroyedE;

  // --- fields, in the ship's own order -----------------------------------------------------
  const ShipData* data = nullptr;
  bool hasDirectLineOfSightToTarget = false;
  bool shouldShoot = false;
  engine::Ref<engine::SceneObject> spawnedFromGate;
  engine::Ref<engine::SceneObject> targetGate;
  engine::Ref<Weapons::Allegiance> allegiance;
  engine::Ref<engine::SceneObject> targetDetectedInSensor;
  engine::Ref<engine::SceneObject> targetDetectedInSensorBeforeDisengage;
  float lastSensorPing = -std::numeric_limits<float>::infinity();
  float alertStateTimer = 0.0f;
  engine::Ref<Shield> shield;
  engine::Ref<ObjectIndicator> indicator;
  float reverseAmount = 0.0f;
  bool evasionToggle = false;
  float disengageTimeLeft = 0.0f;
  float reEngageFailSafeTimeLeft = 0.0f;
  float timeLeftBeforeDisengage = 0.0f;
  bool useDefaultData = false;
  std::string destroySound;
  std::string warpIn;
  std::string empSound;  // played where an EMP strikes
  bool isBattleship = false;
  std::string currentState;  // the state being run, by name
  bool hasBeenShotAt = false;
  engine::Ref<FindNewRandomTarget> findNewRandomTarget;
  SensorRange sensorRange = SensorRange::Low;
  std::vector<engine::Ref<engine::TrailRenderer>> trails;
  engine::Ref<Poolable> pool;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::PolygonCollider2D> _polygonCollider;
  bool exitScene = false;
  float currentHealth = 0.0f;
  int defaultLayer = 0;
  float thrust = 0.0f;
  bool controlsOverriden = false;
  bool fireWeapon = false;
  bool fireSecondaryWeapon = false;
  const engine::Template* empDisableEffect = nullptr;
  float empDisableDuration = 5.0f;
  engine::WaitForSeconds waitForSecondsDisable{5.0f};
  bool hasBeenEmp = false;
  bool enteredScene = false;
  bool teleported = false;
  static inline const engine::WaitForSeconds waitForSeconds{2.0f};
  int currentPaths = 0;
  int minimumPaths = 5;
  engine::Ref<engine::ParticleSystem> shootEffect;
  std::vector<engine::Ref<engine::Collider2D>> colliders;
  int shootPoint = 0;
  int burstShots = 1;
  float lastFired = 0.0f;
  float lastFiredBurst = 0.0f;
  bool _raycastLeft = false;
  // Set by whoever counted this ship on the scene (the gates), so only counted ships uncount.
  bool countedOnScene = false;
  // The turret slots of the template (the heavy ship's); its data says which carry a gun.
  std::vector<engine::Ref<Turret>> turrets;

  // --- registry ----------------------------------------------------------------------------
  using Registry = std::unordered_map<uint64_t, engine::Ref<Ship>>;
  static Ship* Get(const engine::SceneObject* object);
  static const Registry& GetDictionary() { return LookUp(); }
  // Destroys every ship outright (a scenario change).
  static void DestroyShips();

  // --- accessors ---------------------------------------------------------------------------
  engine::PolygonCollider2D* polygonCollider2D() const { return _polygonCollider.get(); }
  bool isRetreating() const { return disengageTimeLeft <= 0.0f; }
  void SetSensorRange(SensorRange range) { sensorRange = range; }
  SensorRange GetSensorRange() const { return sensorRange; }
  void ResetDisengageTimeLeft();
  void ResetReEngageFailSafeTimeLeft();
  void ClearTargetSensor();
  void UpdateIndicator();
  const Faction* faction() const;
  // The faction's ID, or kNoFaction.
  int FactionID() const;
  // Indicator refreshes asked of this ship; the indicator itself hangs off this.
  int indicatorRefreshes = 0;

  // --- life ----------------------------------------------------------------------------------
  // Dresses and starts a ship just taken from its pool; false (and the ship back in its pool)
  // when there is no faction to give it.
  bool InitialiseShip(AIManager* manager, const Faction* _faction);
  void ImpactShip(glm::vec2 point, float force) override;
  void EMPDisableShip() override;
  void DestroyShip();
  void RecoverShip();
  void ResetExitScene() { exitScene = false; }
  // A gate touched: a leaving ship is recovered at any gate (even the only one); any other
  // jumps to `gate`, once it has entered the scene and not within 2 s of its last jump.
  Travel::GateOutcome SetNewGateLocation(engine::SceneObject* gate);
  static constexpr float kGateExitSpeed = 30.0f;
  void UpdateAllegiance(int factionID);
  void FactionAttacked(int factionID);
  void HideFromRaycast();
  void ShowToRaycast();
  void DestroyObject();
  bool dead() const { return dying_; }
  float ShipLength() const;

  virtual void FireWeapon() {}

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  void ConfigureTrails();
  void ConfigureTurrets();
  void WarmUpGear();
  engine::Routine EnterScene();
  engine::Routine DisableShip();
  engine::Routine TeleportationCooldown();

 private:
  static Registry& LookUp();
  bool registered_ = false;
  bool dying_ = false;
  engine::EventToken opinionToken_ = 0;
  engine::Ref<engine::SceneObject> empEffect_;
};

// The gates' way into a ship: a ship is already a hull receiver, so this sits beside it.
class ShipGateTraveller : public Travel::GateTraveller {
 public:
  Travel::GateOutcome SetNewGateLocation(engine::SceneObject* exitGate) override;
};

}  // namespace Quillon::AI
