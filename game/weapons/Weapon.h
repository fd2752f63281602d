#pragma once
// Base of every weapon: registration, aiming from the player's drag, a free place to appear,
// the inside-a-planet test, contact dispatch, area explosions and the end of a weapon's life.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "game/weapons/RaycastHit.h"
#include "game/weapons/WeaponAim.h"
#include "game/weapons/WeaponData.h"
#include "game/weapons/WeaponType.h"

namespace Quillon::Weapons {

class Weapon : public engine::Behaviour {
 public:
  // --- fields ----------------------------------------------------------------------------
  engine::Ref<Weapon> parentWeapon;
  bool randomDir = false;
  engine::Ref<engine::SceneObject> firedBy;
  engine::Ref<engine::SceneObject> firedByShield;
  engine::Ref<engine::SceneObject> parentShip;
  WeaponType type = WeaponType::DEFAULT;
  const WeaponData* data = nullptr;
  bool isActive = false;
  engine::Ref<engine::SceneObject> indicatorIcon;
  engine::Ref<engine::SceneObject> indicatorArrow;
  int32_t weaponFaction = 0;
  glm::vec2 Target{0.0f};
  engine::Ref<engine::SceneObject> TargetT;
  RaycastHit Hit;
  WeaponAim aim;  // the player's drag when this weapon was made
  // A looping source lent by the sound controller; given back, restored, when the weapon ends.
  engine::Ref<engine::AudioSource> capturedAudio;
  bool InVoxelDetermined = false;
  engine::Ref<engine::SceneObject> voxelVolume;
  float timeToWaitForRemoval = 2.0f;
  engine::WaitForSeconds waitForSeconds{2.0f};

  // A weapon struck at a world position; `strength` is its blast radius in world units.
  static inline engine::Event<glm::vec3, float> onWeaponImpactE;

  // --- registry ----------------------------------------------------------------------
  static Weapon* Get(const engine::SceneObject* object);
  static void DestroyWeapons();
  static size_t RegisteredCount();

  // --- virtual operations, in slot order ------------------------------------------
  virtual void SetParent(engine::SceneObject* ship);
  void Awake() override;
  void OnDestroy() override;
  virtual void OnInitialiseWeapon(const RaycastHit& hit) = 0;
  virtual void OnUseWeapon() = 0;
  virtual void OnExitWeapon();
  void Update() override;
  virtual void Fire() {}
  // The contact hook forwards here with the other object and the first contact point.
  virtual void OnWeaponCollisionEnter(engine::SceneObject& other, glm::vec2 contactPoint);
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  void OnEnable() override;
  void OnDisable() override;

  // --- instance operations -------------------------------------------------------------
  void RemoveWeapon();
  // True when this instance was handed out by a pool (missiles, bolts, shots of ships and
  // turrets): it ends by going back there, never destroyed and never left live.
  bool CameFromPool() const;
  // Ends the flight of a pooled weapon: gives back its sound, lets go of its firer and target
  // and returns it to its pool. False for a weapon that did not come from one.
  bool ReturnToPool();
  // The weapon has ended and waits for its removal (or sits back in its pool).
  bool hasEnded() const { return ended_; }
  engine::Routine TimedRemoval();
  void ReleaseCapturedAudio();
  glm::vec2 GetAimPosition() const;
  void AimRotateMove();
  glm::vec3 MoveOutsideObstacle(glm::vec3 position, float overlapSize);
  bool InVoxelVolume(glm::vec3 position);
  bool OverlappingCollider(glm::vec3 position, float overlapSize);
  bool CheckRaycastUp(glm::vec3 position) { return CheckRaycastVoxel({0.0f, 1.0f}, position); }
  bool CheckRaycastDown(glm::vec3 position) { return CheckRaycastVoxel({0.0f, -1.0f}, position); }
  bool CheckRaycastLeft(glm::vec3 position) { return CheckRaycastVoxel({-1.0f, 0.0f}, position); }
  bool CheckRaycastRight(glm::vec3 position) { return CheckRaycastVoxel({1.0f, 0.0f}, position); }
  bool CheckRaycastVoxel(glm::vec2 direction, glm::vec3 position);
  bool WithinBorderBounds();
  bool CheckRaycastUpBorder() { return CheckRaycastBorder({0.0f, 1.0f}); }
  bool CheckRaycastDownBorder() { return CheckRaycastBorder({0.0f, -1.0f}); }
  bool CheckRaycastLeftBorder() { return CheckRaycastBorder({-1.0f, 0.0f}); }
  bool CheckRaycastRightBorder() { return CheckRaycastBorder({1.0f, 0.0f}); }
  bool CheckRaycastBorder(glm::vec2 direction);
  void VoxelExplode(glm::vec2 position, bool impact);
  void FindImpact(engine::SceneObject& other, glm::vec2 contactPoint);

  void ImpactVoxelObject(engine::SceneObject& voxelObject, glm::vec3 impactPosition, bool spawnImpact);
  void ImpactShip(engine::SceneObject& ship, glm::vec2 impactPosition);
  void ImpactShield(engine::SceneObject& shield, glm::vec2 impactPosition);
  void ImpactObstacle(engine::SceneObject& obstacle);
  void ImpactMachineworldShield(engine::SceneObject& shield, glm::vec2 impactPosition);
  void DisableShip(engine::SceneObject& ship);

 protected:
  static void PlaySound(std::string_view clip, glm::vec3 position);
  // The one damage dispatch, when the scene has it; false when nothing took the hit.
  static bool CheckCollisionObject(engine::SceneObject& objectHit, glm::vec3 pointHit, float damageAmount);
  // True when the object is a ship's hull (an AI ship, a piloted ship).
  static bool IsShip(const engine::SceneObject& object);
  // Takes the template's pooled effect to `position`; nothing when the template is unset.
  static engine::SceneObject* SpawnEffect(const engine::Template* effect, glm::vec3 position);
  // The tuning every instance reads; weapons without an asset read the defaults.
  const WeaponData& Data() const;

 private:
  static std::unordered_map<uint64_t, engine::Ref<Weapon>>& Registry();
  bool registered_ = false;
  // Set by the base end of a weapon that is not reused by holding, cleared when a pool hands
  // it out again: a second hit before the deferred destroy, or on a weapon already back in its
  // pool, acts no more.
  bool ended_ = false;
};

}  // namespace Quillon::Weapons
