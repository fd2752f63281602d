#pragma once
// Turns the player's chosen point into a weapon or an AI ship: selection, instance limits,
// the four ways of use, the live weapons, remote detonation and the start and end of piloting.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/foundation/Singleton.h"
#include "game/weapons/RaycastHit.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAim.h"
#include "game/weapons/WeaponTemplate.h"
#include "game/foundation/Layers.h"

namespace Quillon::AI {
struct Faction;
}

namespace Quillon::Weapons {

class WeaponController : public Utilities::Singleton<WeaponController> {
 public:
  // --- class-wide state ----------------------------------------------------------------
  static inline engine::Event<> onRemoteWeaponUsedE;
  static inline engine::Event<> onControllableWeaponUsedE;
  static inline engine::Event<Weapon*> onWeaponUsedTrackE;
  static inline engine::Event<> onControllableWeaponRemovedE;
  // Each time a placed weapon is set going, with its kind.
  static inline engine::Event<WeaponType> onWeaponFiredE;
  // A use refused because that many of the weapon are already out.
  static inline engine::Event<const WeaponTemplate*, int> onWeaponRefusedE;
  static inline const WeaponTemplate* _selectedWeapon = nullptr;
  // The faction of the AI ships a tap places; a weapon selection takes precedence.
  static inline const AI::Faction* _selectedFaction = nullptr;
  static inline engine::Ref<Weapon> _controllableShip;
  static inline engine::Ref<engine::SceneObject> _aiShip;
  static inline bool _joystickIsDown = false;
  static inline bool _secondaryJoystickIsDown = false;

  // --- instance state --------------------------------------------------------------------
  // The player's last aim drag, given to every weapon made from then on.
  WeaponAim aim;
  engine::Ref<Weapon> _instantiatedWeapon;
  std::vector<engine::Ref<Weapon>> _activeWeaponsInScene;
  std::vector<engine::Ref<Weapon>> _activeRemoteWeaponsInScene;
  bool _isFiring = false;
  float _remoteDetonationDelay = 0.1f;
  const engine::Template* warpEffect = nullptr;
  bool remoteDetonationInProgress = false;
  engine::Ref<engine::SceneObject> voxelVolume;
  uint32_t _voxelObjectLayer = Layers::Mask(Layers::Voxel);

  // --- static operations ---------------------------------------------------------------
  static void SelectWeapon(const WeaponTemplate* weapon) { _selectedWeapon = weapon; }
  static void SelectFaction(const AI::Faction* faction) { _selectedFaction = faction; }
  static void UseWeapon(const RaycastHit& hit);
  static void StopUsingWeapon();
  static void RemoveWeapon(Weapon* weapon);
  static void UseRemoteWeapon();

  // --- instance operations -------------------------------------------------------------
  void ClearActiveWeapons();
  void RemoveControllable();
  Weapon* IsShipInScene() const;
  int ActiveWeaponCountInScene() const;
  void InstantiateWeapon();
  void InitialiseWeapon(const RaycastHit& hit);
  void UseWeapon();
  void OnShootButtonUseWeapon(bool value);
  void OnShootButtonUseSecondaryWeapon(bool value);
  glm::vec3 MoveOutsideObstacle(engine::SceneObject& obj, glm::vec3 position, float shipLength);
  bool InVoxelVolume(glm::vec3 position);
  bool OverlappingCollider(glm::vec3 position, float radius);
  // True when one of the first `hits` found objects is a black hole.
  static bool HasOverlappedBlackhole(int hits);
  bool IsDetonating() const { return remoteDetonationInProgress; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void UseWeaponImpl(const RaycastHit& hit);
  void StopUsingWeaponImpl();
  void RemoveWeaponImpl(Weapon* weapon);
  void InitialiseDefaultWeapon(const RaycastHit& hit);
  void InitialiseHoldWeapon(const RaycastHit& hit);
  void InitialiseControllableWeapon(const RaycastHit& hit);
  void InitialiseRemoteWeapon(const RaycastHit& hit);
  void InstantiateShip(const RaycastHit& hit);
  bool AtInstanceLimit() const;
  engine::Routine DetonateRemote();

  engine::RoutineHandle detonation_;
  engine::WaitForSeconds detonationWait_{0.1f};
};

}  // namespace Quillon::Weapons
