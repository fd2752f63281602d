/*
 * Takes a gun from its activation delay to aimed, timed shots. Update chooses between player
 * control, which drops the target, and DefaultTurretUpdate, where ScanForTarget sets the target
 * that RotateTurret and FireWeapon then use. FireWeapon does its own timing, so it can be called
 * every frame and returns false until a shot is due. Awake must run first, as it caches the ship,
 * allegiance and colliders the other methods rely on.
 */
#include "game/ai/Turret.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Faction.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/audio/AudioController.h"
#include "game/foundation/Layers.h"
#include "game/foundation/Poolable.h"
#include "game/weapons/Allegiance.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponController.h"

namespace Quillon::AI {

namespace {
// -1 stands for no allegiance or no faction, so two unaligned objects compare as the same faction.
int TurretFactionOf(const Weapons::Allegiance* a) { return a && a->faction ? a->faction->ID : -1; }
glm::quat TurretSlerp(const glm::quat& from, const glm::quat& to, float t) {
  return glm::slerp(from, to, std::clamp(t, 0.0f, 1.0f));
}
}  // namespace

void Turret::Awake() {
  TurretActivated = false;
  allegiance = GetComponentInParent<Weapons::Allegiance>();
  parentShip = GetComponentInParent<Ship>();
  colliders.clear();
  // Collects the colliders under the turret's parent, so that FireWeapon can keep shots from
  // hitting the hull they leave.
  if (engine::Transform* p = transform().parent()) {
    std::vector<engine::Collider2D*> found;
    p->sceneObject().GetComponentsInChildren(found, true);
    colliders.assign(found.begin(), found.end());
  }
}

int Turret::FactionID() const { return TurretFactionOf(allegiance.get()); }

bool Turret::underPlayerControl() const {
  const Ship* s = parentShip.get();
  return primaryTurret && s && Weapons::WeaponController::_aiShip.get() == &s->sceneObject();
}

void Turret::CountDownActivation() {
  if (TurretActivated) return;
  TurretActivationTime -= engine::Time::deltaTime();
  if (TurretActivationTime <= 0.0f) TurretActivated = true;
}

void Turret::Update() {
  if (underPlayerControl()) {
    target.Reset();
    transform().SetLocalRotation(TurretSlerp(transform().localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                             engine::Time::deltaTime() * rotationSpeed));
    CountDownActivation();
    fireWeapon = Weapons::WeaponController::_joystickIsDown;
    if ((engine::Input::GetKey(engine::KeyCode::Space) || fireWeapon) && TurretActivated) FireWeapon();
    return;
  }
  DefaultTurretUpdate();
}

void Turret::DefaultTurretUpdate() {
  CountDownActivation();
  if (!TurretActivated) return;
  const float now = engine::Time::time();
  // lastScan starts at minus infinity, so the first scan runs as soon as the turret is active.
  // Between scans the old target is kept.
  if (now > lastScan + scanRate) {
    lastScan = now;
    ScanForTarget();
  }
  if (engine::SceneObject* t = target.get()) {
    RotateTurret(t->transform().position());
    FireWeapon();
  }
}

// Takes the first hostile ship or creature in the order the query returns, not the nearest. Other
// layers can only fill fallback, which is used when the loop ends without a hostile.
void Turret::ScanForTarget() {
  target.Reset();
  const glm::vec3 p = transform().position();
  const int n = engine::Physics2D::OverlapCircle(glm::vec2(p), scanRadius, scanColliders, static_cast<int>(turretTargetLayers));
  const engine::Transform* parent = transform().parent();
  const int own = FactionID();
  engine::SceneObject* fallback = nullptr;
  for (int i = 0; i < n; ++i) {
    engine::Collider2D* c = scanColliders[static_cast<size_t>(i)];
    if (!c) continue;
    engine::SceneObject& o = c->sceneObject();
    if (parent && (&o.transform() == parent || o.transform().parent() == parent)) continue;
    const int layer = o.layer();
    if (layer == Layers::Ship || layer == Layers::Creature) {
      // A ship or creature without an Allegiance is a target; one of the turret's own faction is
      // not, whatever the opinion between factions.
      const Weapons::Allegiance* a = o.GetComponent<Weapons::Allegiance>();
      const int theirs = TurretFactionOf(a);
      // Opinion exactly 0 is not hostile.
      if (!a || (theirs != own && AllegianceManager::CheckFactionOpinion(own, theirs) < 0.0f)) {
        target = &o;
        return;
      }
    } else if (layer != Layers::Shield && !fallback && !onlyAttackShips) {
      fallback = &o;
    }
  }
  target = fallback;
}

// Turns about z so that local +x points at the target. Each step covers a share of the remaining
// angle: at 0.02 s and speed 10 it is a fifth, and from 0.1 s on the clamp makes it the whole
// turn.
void Turret::RotateTurret(glm::vec3 towards) {
  const glm::vec3 d = towards - transform().position();
  const float a = std::atan2(d.y, d.x);
  transform().SetRotation(TurretSlerp(transform().rotation(), glm::angleAxis(a, glm::vec3(0.0f, 0.0f, 1.0f)),
                                      engine::Time::deltaTime() * rotationSpeed));
}

bool Turret::FireWeapon() {
  const float now = engine::Time::time();
  // Two clocks gate a shot: lastFired holds back a new volley, lastFiredSecondary the next muzzle
  // within one.
  if (!(now > lastFired + fireRate) || now < lastFiredSecondary || shootPoints.empty() || !shootObj) return false;
  engine::SceneObject* t = target.get();
  // Under the player's control there is no target: the shot leaves along the turret's facing.
  if (t && glm::distance(t->transform().position(), transform().position()) > scanRadius) return false;
  if (shootPoint < 0 || static_cast<size_t>(shootPoint) >= shootPoints.size()) shootPoint = 0;
  engine::SceneObject* muzzle = shootPoints[static_cast<size_t>(shootPoint)].get();
  if (!muzzle) return false;
  engine::SceneObject* o = Poolable::TryGetPoolable(*shootObj);
  Weapons::Weapon* w = Weapons::Weapon::Get(o);
  if (!w) {
    if (o) Poolable::TryPool(o);
    return false;
  }
  o->transform().SetPosition(muzzle->transform().position());
  if (randomDir) {
    w->randomDir = true;
  } else {
    o->transform().SetRotation(transform().rotation());
    if (t) {
      glm::vec3 at = t->transform().position();
      // For a voxel the aim is the centre of mass of the body it belongs to, not the position of
      // the target object itself.
      if (t->layer() == Layers::Voxel)
        if (const engine::Rigidbody2D* rb = t->GetComponentInParent<engine::Rigidbody2D>())
          at = glm::vec3(rb->worldCentreOfMass(), 0.0f);
      // Points the shot straight at the target even if the turret is still turning; z is dropped
      // to keep the direction in the plane.
      o->transform().SetRight(glm::vec3(glm::vec2(at - o->transform().position()), 0.0f));
    }
  }
  SetFiredBy(*w);
  w->weaponFaction = FactionID();
  w->Fire();
  if (w->data && !w->data->instantiatedAudio.empty())
    Audio::AudioController::RequestSound3D(w->data->instantiatedAudio, o->transform().position());
  if (engine::Collider2D* wc = o->GetComponent<engine::Collider2D>())
    for (auto& c : colliders)
      if (engine::Collider2D* own = c.get()) engine::Physics2D::IgnoreCollision(*wc, *own, true);
  // With three muzzles and secondaryFireRate 0.1, shots leave at 0, 0.1 and 0.2 s at the earliest.
  // The last one adds the weapon's FireRate to lastFired, so with FireRate 0.5 and fireRate 0.2
  // the next volley waits until after 0.9 s.
  if (static_cast<size_t>(shootPoint) + 1 < shootPoints.size()) {
    lastFiredSecondary = now + secondaryFireRate;
    ++shootPoint;
  } else {
    shootPoint = 0;
    lastFiredSecondary = 0.0f;
    lastFired = now + (w->data ? w->data->FireRate : 0.0f);
  }
  return true;
}

void Turret::RecallShots() {
  const std::vector<engine::Transform*>& kids = transform().children();
  // Ending a shot takes it off this turret: walk from the back.
  for (size_t i = kids.size(); i-- > 0;) {
    // kids is the live list, and ending one shot may remove others too, so the index is checked
    // again.
    if (i >= kids.size()) continue;
    Weapons::Weapon* w = Weapons::Weapon::Get(&kids[i]->sceneObject());
    if (!w) continue;
    w->transform().SetParent(nullptr, true);
    if (!w->hasEnded()) w->OnExitWeapon();
  }
}

void Turret::SetFiredBy(Weapons::Weapon& weapon) {
  weapon.transform().SetParent(&transform(), true);
  if (Ship* s = parentShip.get()) {
    weapon.firedBy = &s->sceneObject();
    if (Shield* sh = s->shield.get()) weapon.firedByShield = &sh->sceneObject();
    weapon.SetParent(&s->sceneObject());
  } else if (engine::Transform* p = transform().parent(); p && p->sceneObject().GetComponentInParent<Weapons::Weapon>()) {
    Weapons::Weapon* owner = p->sceneObject().GetComponentInParent<Weapons::Weapon>();
    weapon.firedBy = &owner->sceneObject();
    if (Shield* sh = owner->GetComponentInChildren<Shield>()) weapon.firedByShield = &sh->sceneObject();
  } else {
    // Shots are pooled, so an owner left from an earlier use must be cleared.
    weapon.firedBy.Reset();
    weapon.firedByShield.Reset();
  }
}

}  // namespace Quillon::AI
