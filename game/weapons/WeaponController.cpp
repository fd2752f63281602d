/*
 * Carries a tap from the current selection to a live weapon or a placed AI ship. The static entry
 * points forward to the scene's single instance, which picks a path by weapon type: create,
 * initialise at the hit, then use, with remote charges left waiting for UseRemoteWeapon. Steps
 * hand the weapon on through `_instantiatedWeapon`, which is null when creation failed, so later
 * steps test it. Live weapons are tracked by weak entries in `_activeWeaponsInScene`, matched by
 * name for limits and for reusing a held weapon. Weapons end through RemoveWeapon, which takes
 * them off the lists before destroying them.
 */
#include "game/weapons/WeaponController.h"

#include <algorithm>

#include "game/foundation/PhysicsPool.h"
#include "game/foundation/Service.h"
#include "game/weapons/AIShipSpawner.h"
#include "game/weapons/WeaponPlacement.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

void WeaponController::Awake() {
  Singleton::Awake();
  if (isDuplicate()) return;
  // Built here so that a delay set before Awake replaces the default of 0.1 seconds; changing the
  // delay later does not alter this wait.
  detonationWait_ = engine::WaitForSeconds{_remoteDetonationDelay};
}

// The class-wide selection and piloting state belongs to the scene this controller lives in.
void WeaponController::OnDestroy() {
  // A duplicate being destroyed must not wipe the selection of the controller in charge. The test
  // comes before the base call, while the instance can still be compared with this one.
  if (instance() == this) {
    _selectedWeapon = nullptr;
    _selectedFaction = nullptr;
    _controllableShip.Reset();
    _aiShip.Reset();
    _joystickIsDown = _secondaryJoystickIsDown = false;
  }
  Singleton::OnDestroy();
}

// --- static entry points -----------------------------------------------------------------

void WeaponController::UseWeapon(const RaycastHit& hit) {
  if (instanceExists()) instance()->UseWeaponImpl(hit);
}

void WeaponController::StopUsingWeapon() {
  if (instanceExists()) instance()->StopUsingWeaponImpl();
}

void WeaponController::RemoveWeapon(Weapon* weapon) {
  if (!weapon || !weapon->IsAlive()) return;
  if (instanceExists()) {
    instance()->RemoveWeaponImpl(weapon);
    return;
  }
  // Weapons fired with no controller in the scene (AI ships in a test scene) still end.
  if (weapon->type != WeaponType::HOLD_TO_FIRE) engine::Destroy(&weapon->sceneObject());
}

void WeaponController::UseRemoteWeapon() {
  if (!instanceExists()) return;
  WeaponController* c = instance();
  // A second press while the chain is running is ignored, so two routines do not walk the same
  // list. The flag goes up before the routine starts.
  if (c->remoteDetonationInProgress) return;
  c->remoteDetonationInProgress = true;
  c->detonation_ = c->StartRoutine(c->DetonateRemote());
}

// --- use at a point ------------------------------------------------------------------------

void WeaponController::UseWeaponImpl(const RaycastHit& hit) {
  if (_selectedWeapon) {
    switch (_selectedWeapon->type) {
      case WeaponType::DEFAULT: InitialiseDefaultWeapon(hit); break;
      case WeaponType::HOLD_TO_FIRE: InitialiseHoldWeapon(hit); break;
      case WeaponType::CONTROLLABLE: InitialiseControllableWeapon(hit); break;
      case WeaponType::REMOTE: InitialiseRemoteWeapon(hit); break;
    }
  } else if (_selectedFaction) {
    InstantiateShip(hit);
  }
}

// Tells whether the selected weapon has used up its allowance; -1 means no limit, and a weapon
// without data takes the default one. With a limit of 3, two live instances let the use through
// and three refuse it. Refusal also raises an event, so call this once per attempt and not as a
// plain query.
bool WeaponController::AtInstanceLimit() const {
  const WeaponData* d = _selectedWeapon ? _selectedWeapon->data : nullptr;
  const int limit = d ? d->MaximumInstances : WeaponData{}.MaximumInstances;
  const bool full = limit != -1 && ActiveWeaponCountInScene() >= limit;
  // A use that does nothing must not look like a missed tap.
  if (full && onWeaponRefusedE.HasListeners()) onWeaponRefusedE.Raise(_selectedWeapon, limit);
  return full;
}

void WeaponController::InitialiseDefaultWeapon(const RaycastHit& hit) {
  if (AtInstanceLimit()) return;
  const WeaponData* d = _selectedWeapon->data;
  // A weapon that needs a target is not made without an aim drag. This exit raises no refusal
  // event.
  if (d && d->IsTargettable && !aim.provided) return;
  InstantiateWeapon();
  InitialiseWeapon(hit);
  UseWeapon();
}

// Repeated calls during one hold drive the same weapon. Only the first looks for a live one by
// name, or makes one if there is none; the instance limit is not consulted. `_isFiring` stays set
// until RemoveWeaponImpl or ClearActiveWeapons clears it.
void WeaponController::InitialiseHoldWeapon(const RaycastHit& hit) {
  if (!_isFiring) {
    _isFiring = true;
    bool found = false;
    for (const engine::Ref<Weapon>& w : _activeWeaponsInScene)
      if (w && w->name() == _selectedWeapon->name()) {
        _instantiatedWeapon = w;  // the last match wins
        found = true;
      }
    if (!found) InstantiateWeapon();
  }
  InitialiseWeapon(hit);
  UseWeapon();
}

void WeaponController::InitialiseControllableWeapon(const RaycastHit& hit) {
  if (AtInstanceLimit()) return;
  InstantiateWeapon();
  InitialiseWeapon(hit);
  Weapon* ship = _instantiatedWeapon.get();
  if (!ship) return;
  // A ship placed outside the border is ended before any event goes out, so listeners do not start
  // piloting or following it.
  if (!ship->WithinBorderBounds()) {
    ship->OnExitWeapon();
    return;
  }
  // Stored before the events are raised, so that listeners can already read the piloted ship.
  _controllableShip = ship;
  onControllableWeaponUsedE.Raise();
  // The camera rig follows the piloted ship on this event.
  onWeaponUsedTrackE.Raise(ship);
}

void WeaponController::InitialiseRemoteWeapon(const RaycastHit& hit) {
  // No charge is added during a detonation chain, so placing one cannot lengthen the list the
  // routine is walking.
  if (remoteDetonationInProgress) return;
  if (AtInstanceLimit()) return;
  InstantiateWeapon();
  InitialiseWeapon(hit);
  if (!_instantiatedWeapon) return;
  // The charge now sits in both lists: the active one counts towards the limit, this one is what
  // the detonation walks. It is not used yet.
  _activeRemoteWeaponsInScene.push_back(_instantiatedWeapon);
  onRemoteWeaponUsedE.Raise();
}

// A faction selection places one of its ships, facing the centre of the play area, outside
// planets and bodies. The AI manager of the scene takes and dresses the ship.
void WeaponController::InstantiateShip(const RaycastHit& hit) {
  AIShipSpawner* spawner = Utilities::Service<AIShipSpawner>::Get();
  if (!spawner) {
    engine::Log::Warn("InstantiateShip: no AI manager in the scene to place a ship");
    return;
  }
  engine::SceneObject* ship = spawner->TakeShip();
  if (!ship) return;
  ship->transform().SetPosition(glm::vec3(hit.point.x, hit.point.y, 0.0f));
  ship->transform().SetEulerAngles(glm::vec3(0.0f, 0.0f, static_cast<float>(engine::Random::Range(0, 360))));
  if (!spawner->InitialiseShip(*ship, _selectedFaction)) return;
  const glm::vec3 p = ship->transform().position();
  // Points the ship's right axis at the origin: at (30, 40) it faces along (-30, -40). A ship
  // exactly at the origin has no such direction and keeps the heading it has.
  if (glm::length(glm::vec2(p)) > 0.0f) ship->transform().SetRight(-glm::vec3(glm::vec2(p), 0.0f));
  const float shipLength = spawner->ShipLength(*ship);
  // Comes after the turn because the search for a free point takes the ship's facing, with the
  // ship's length as the clearance radius.
  ship->transform().SetPosition(MoveOutsideObstacle(*ship, p, shipLength));
  if (warpEffect) engine::Instantiate(*warpEffect, ship->transform().position(), ship->transform().rotation());
}

// --- the live weapons --------------------------------------------------------------------

int WeaponController::ActiveWeaponCountInScene() const {
  if (!_selectedWeapon) return 0;
  int n = 0;
  // Counts by name, so templates sharing a name share one allowance. Entries whose weapon is gone
  // are passed over.
  for (const engine::Ref<Weapon>& w : _activeWeaponsInScene)
    if (w && w->name() == _selectedWeapon->name()) ++n;
  return n;
}

void WeaponController::InstantiateWeapon() {
  // Entries whose weapon was destroyed elsewhere (a scene reset) only take space.
  std::erase_if(_activeWeaponsInScene, [](const engine::Ref<Weapon>& w) { return !w; });
  // Cleared first, so that a failure below leaves null and not the previous weapon, which the
  // caller would then initialise a second time.
  _instantiatedWeapon.Reset();
  if (!_selectedWeapon) return;
  engine::SceneObject* o = engine::Instantiate(_selectedWeapon->tmpl);
  Weapon* w = o ? o->GetComponent<Weapon>() : nullptr;
  if (!w) {
    engine::Log::Error("weapon obj missing");
    if (o) engine::Destroy(o);
    return;
  }
  // The instance takes the template's name because the instance count and the search for a held
  // weapon compare exactly that.
  o->SetName(_selectedWeapon->name());
  _instantiatedWeapon = w;
  _activeWeaponsInScene.push_back(_instantiatedWeapon);
}

void WeaponController::InitialiseWeapon(const RaycastHit& hit) {
  if (_instantiatedWeapon) _instantiatedWeapon->OnInitialiseWeapon(hit);
}

void WeaponController::UseWeapon() {
  if (!_instantiatedWeapon) return;
  _instantiatedWeapon->OnUseWeapon();
  // The weapon is tested again because using it may have ended it, and its type is read from the
  // live object.
  if (onWeaponFiredE.HasListeners() && _instantiatedWeapon) onWeaponFiredE.Raise(_instantiatedWeapon->type);
}

void WeaponController::StopUsingWeaponImpl() {
  // Acts only during a hold. The firing flag is not touched here; it falls when the weapon is
  // removed.
  if (_selectedWeapon && _isFiring && _instantiatedWeapon) _instantiatedWeapon->OnExitWeapon();
}

void WeaponController::RemoveWeaponImpl(Weapon* weapon) {
  // An instance is never the selected template, so removal leaves the selection alone: the
  // player keeps throwing meteors without choosing the meteor again after each one.
  if (weapon->type == WeaponType::CONTROLLABLE) {
    RemoveControllable();
  } else if (weapon->type == WeaponType::HOLD_TO_FIRE) {
    // The weapon stays alive and in the active list, so the next hold finds it by name and uses it
    // again.
    _isFiring = false;
    return;
  }
  const engine::Ref<Weapon> ref(weapon);
  std::erase(_activeWeaponsInScene, ref);
  // A touched charge that went off by itself must not be detonated again.
  std::erase(_activeRemoteWeaponsInScene, ref);
  engine::Destroy(&weapon->sceneObject());
}

// Forgets the live weapons without destroying them. The routine is stopped midway and cannot lower
// its own flag, so that is done here; otherwise remote weapons would stay blocked. The
// piloting-ended event is raised even when no ship was flown.
void WeaponController::ClearActiveWeapons() {
  _isFiring = false;
  _activeWeaponsInScene.clear();
  _activeRemoteWeaponsInScene.clear();
  StopRoutine(detonation_);
  remoteDetonationInProgress = false;
  RemoveControllable();
}

void WeaponController::RemoveControllable() { onControllableWeaponRemovedE.Raise(); }

Weapon* WeaponController::IsShipInScene() const {
  for (const engine::Ref<Weapon>& w : _activeWeaponsInScene)
    if (w && w->type == WeaponType::CONTROLLABLE) return w.get();
  return nullptr;
}

engine::Routine WeaponController::DetonateRemote() {
  remoteDetonationInProgress = true;
  int i = static_cast<int>(_activeRemoteWeaponsInScene.size()) - 1;
  while (i >= 0) {
    // The list may have shrunk during the wait (weapons removed, or cleared for a new scene).
    i = std::min(i, static_cast<int>(_activeRemoteWeaponsInScene.size()) - 1);
    if (i < 0) break;
    // Take the entry out before using it: using it may remove it from the list itself.
    engine::Ref<Weapon> w = _activeRemoteWeaponsInScene[static_cast<size_t>(i)];
    _activeRemoteWeaponsInScene.erase(_activeRemoteWeaponsInScene.begin() + i);
    --i;
    // A charge that is already gone is skipped without a wait, leaving no gap in the chain.
    if (!w) continue;
    w->OnUseWeapon();
    co_await detonationWait_;
  }
  remoteDetonationInProgress = false;
  detonation_ = {};
}

void WeaponController::OnShootButtonUseWeapon(bool value) {
  // Stored before the weapon is used, so the ship can read the new state. The call is made on
  // release as well as on press, and only the flag tells them apart.
  _joystickIsDown = value;
  if (_instantiatedWeapon && _instantiatedWeapon->type == WeaponType::CONTROLLABLE) _instantiatedWeapon->OnUseWeapon();
}

void WeaponController::OnShootButtonUseSecondaryWeapon(bool value) {
  // Reaches the ship through the same OnUseWeapon as the main button; the difference lies in which
  // flag has changed.
  _secondaryJoystickIsDown = value;
  if (_instantiatedWeapon && _instantiatedWeapon->type == WeaponType::CONTROLLABLE) _instantiatedWeapon->OnUseWeapon();
}

// --- placement ---------------------------------------------------------------------------

glm::vec3 WeaponController::MoveOutsideObstacle(engine::SceneObject& obj, glm::vec3 position, float shipLength) {
  const glm::vec3 facing = obj.transform().right();
  ObstacleWalk walk = WalkOutOfObstacles(position, facing, shipLength, [&](glm::vec3 p) {
    if (InVoxelVolume(p)) return true;
    WeaponWorld& world = WeaponWorld::Get();
    const int n = world.OverlapCircle(glm::vec2(p), shipLength, world.defaultQueryMask, Utilities::PhysicsPool::colliders2D, &obj);
    // An overlap that includes a black hole counts as free, so ships can be placed on one. The
    // check reads the buffer the query has just filled.
    return n > 0 && !HasOverlappedBlackhole(n);
  });
  // A failed search is only logged: the ship still goes to the last point tried.
  if (!walk.free)
    engine::Log::Warn("MoveOutsideObstacle: '{}' found no free point (step {}, {} steps), using ({}, {})", obj.name(),
                      shipLength, walk.steps, walk.position.x, walk.position.y);
  return walk.position;
}

bool WeaponController::InVoxelVolume(glm::vec3 position) {
  return InVoxelVolumeTest(position, _voxelObjectLayer, voxelVolume, 1.0f, true);
}

bool WeaponController::OverlappingCollider(glm::vec3 position, float radius) {
  WeaponWorld& world = WeaponWorld::Get();
  const int n = world.OverlapCircle(glm::vec2(position), radius, world.defaultQueryMask, Utilities::PhysicsPool::colliders2D);
  // The count and the shared buffer belong together, so no other query may run between the two
  // calls.
  return n > 0 && !HasOverlappedBlackhole(n);
}

bool WeaponController::HasOverlappedBlackhole(int hits) {
  auto& buffer = Utilities::PhysicsPool::colliders2D;
  // The count is capped at the buffer's size, so a larger number of hits cannot read past its end.
  const int n = std::min(hits, static_cast<int>(buffer.size()));
  for (int i = 0; i < n; ++i)
    if (buffer[static_cast<size_t>(i)] && buffer[static_cast<size_t>(i)]->sceneObject().CompareTag("Blackhole")) return true;
  return false;
}

}  // namespace Quillon::Weapons
