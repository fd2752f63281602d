/*
 * Runs the ship the player flies, its laser and its cannon shots. OnUseWeapon stores the fire
 * buttons, and FixedUpdate acts on them each physics step: cannon, laser, thrust, then turning,
 * which uses the push that thrusting has just stored. The laser has its own physics step, which
 * casts the ray, spends the shared charge and locks the laser when that runs out. Hits from
 * contacts and from the damage dispatch meet in DamageShip, where the shield takes them before the
 * hull, and a hit on a spent hull leads to OnExitWeapon. The destroyed flag then stops flying,
 * damage and gate jumps until OnInitialiseWeapon clears it.
 */
#include "game/ai/ControllableShip.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/ai/Shield.h"
#include "game/audio/AudioController.h"
#include "game/foundation/Layers.h"
#include "game/foundation/Poolable.h"
#include "game/foundation/Ratio.h"
#include "game/input/Joystick.h"
#include "game/voxel/CollisionController.h"
#include "game/voxel/VoxelObject.h"
#include "game/weapons/Spaceworm.h"
#include "game/weapons/WeaponController.h"

namespace Quillon::Weapons {

namespace {

glm::vec2 ShipFlat(glm::vec3 v) { return {v.x, v.y}; }

engine::Rigidbody2D* ShipBody(engine::SceneObject& o) { return o.GetComponent<engine::Rigidbody2D>(); }

Controllable_Ship* ShipOf(engine::SceneObject& o) { return o.GetComponent<Controllable_Ship>(); }

}  // namespace

// --- the stick -------------------------------------------------------------------------------

glm::vec2 Controllable_Ship::MoveAmount() {
  if (stick) return stick();
  // The on-screen stick already folds in the keys and the pad; headless there is only the keys.
  if (Joystick::instanceExists()) return Joystick::MoveAmount;
  return Spaceworm::KeyboardStick();
}

// The controller holds one current weapon, and that weapon counts as the piloted ship only when
// its object carries this component. A ship the controller no longer holds therefore stops
// answering the stick, because FixedUpdate asks this every step.
Controllable_Ship* Controllable_Ship::Piloted() {
  if (!WeaponController::instanceExists()) return nullptr;
  Weapon* w = WeaponController::instance()->_instantiatedWeapon.get();
  return w ? w->GetComponent<Controllable_Ship>() : nullptr;
}

PilotedShipStatus Controllable_Ship::Status() {
  PilotedShipStatus s;
  // Filled in before the ship is looked up, because the charge belongs to all lasers: the display
  // gets it even when nobody is flying.
  s.charge = Controllable_Ship_Beam::chargeAmount;
  Controllable_Ship* ship = Piloted();
  if (!ship) return s;
  s.piloted = true;
  s.thrust = ship->thrust;
  if (engine::Rigidbody2D* rb = ShipBody(ship->sceneObject())) s.speed = glm::length(rb->velocity());
  s.hull = Utilities::Ratio(ship->currentHull, ship->Data().maxHull);
  if (Shield* sh = ship->shield.get()) s.shield = Utilities::Ratio(sh->shieldHP, sh->maxHP);
  if (Controllable_Ship_Beam* b = ship->beam.get()) s.laserLocked = b->disabled;
  return s;
}

bool Controllable_Ship::IsPiloted() const { return Piloted() == this; }

// --- placement -------------------------------------------------------------------------------

void Controllable_Ship::Awake() {
  Weapon::Awake();
  type = WeaponType::CONTROLLABLE;
  CollectParts();
}

// The collider and trail lists are rebuilt on each call, while a trail, shield or beam that was
// assigned beforehand is kept and only a missing one is searched for among the children.
void Controllable_Ship::CollectParts() {
  colliders.clear();
  std::vector<engine::Collider2D*> found;
  sceneObject().GetComponentsInChildren<engine::Collider2D>(found);
  for (engine::Collider2D* c : found) colliders.push_back(c);
  trails.clear();
  std::vector<engine::TrailRenderer*> ts;
  sceneObject().GetComponentsInChildren<engine::TrailRenderer>(ts);
  for (engine::TrailRenderer* t : ts) trails.push_back(t);
  if (!trail && !trails.empty()) trail = trails.front();
  if (!shield) shield = GetComponentInChildren<Shield>();
  if (!beam) beam = GetComponentInChildren<Controllable_Ship_Beam>();
  if (shield && shipData) shield->InitialiseShield(*shipData);
}

// Clears the end-of-life flags and refills the hull, so the ship can be flown and damaged again.
// The heading needs a direction to the origin, so a ship placed exactly there keeps the rotation
// it had.
void Controllable_Ship::OnInitialiseWeapon(const RaycastHit& hit) {
  destroyed = false;
  exploded_ = false;
  Joystick::ShowSecondaryBtn(true);
  glm::vec3 position(hit.point.x, hit.point.y, 0.0f);
  transform().SetPosition(position);
  currentHull = Data().maxHull;
  // Facing the middle of the play area, where the planets are.
  if (glm::length(ShipFlat(position)) > 0.0f) {
    // The angle of the vector from the ship to the origin. Placed at (0, 50) this is atan2(-50,
    // 0), or -90 degrees, so the nose points straight down.
    const float degrees = glm::degrees(std::atan2(-position.y, -position.x));
    transform().SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
    if (engine::Rigidbody2D* rb = ShipBody(sceneObject())) rb->SetRotation(degrees);
  }
  transform().SetPosition(MoveOutsideObstacle(position, 2.0f));
  if (shield && shipData) shield->InitialiseShield(*shipData);
  if (!Data().instantiatedAudio.empty()) PlaySound(Data().instantiatedAudio, transform().position());
}

void Controllable_Ship::OnUseWeapon() {
  fireWeapon = WeaponController::_joystickIsDown;
  fireSecondaryWeapon = WeaponController::_secondaryJoystickIsDown;
}

// --- the physics step ------------------------------------------------------------------------

void Controllable_Ship::FixedUpdate() {
  if (destroyed || !IsPiloted()) return;
  using engine::Input;
  using engine::KeyCode;
  if (Input::GetKey(KeyCode::Space) || fireWeapon) FireWeapon();
  if (Input::GetKey(KeyCode::LeftShift) || fireSecondaryWeapon) {
    FireSecondaryWeapon();
  } else {
    // This is the only place that raises the shield again. Holding the button after the laser has
    // locked keeps the shield down, and the laser restarts by itself once it has recharged.
    StopFiringSecondary();
  }
  ThrustShip();
  RotateShip();
}

// True when the target lies behind the ship, within 45 degrees of straight astern, since v runs
// from the target to the ship. With the nose along +x at the origin, a target at (-1, 0) gives v =
// (1, 0), an angle of 0 and true; one at (1, 0) gives 180 degrees and false.
bool Controllable_Ship::FacingTarget(glm::vec2 target) const {
  const glm::vec2 v = ShipFlat(transform().position()) - target;
  const glm::vec2 f = ShipFlat(transform().right());
  const float lengths = std::sqrt(glm::dot(v, v) * glm::dot(f, f));
  // A target on the ship itself has no direction and would divide by zero; it counts as true.
  if (lengths < 1e-15f) return true;
  // Rounding can push the cosine slightly past 1, where acos returns NaN and the comparison would
  // fail.
  const float cosine = std::clamp(glm::dot(v, f) / lengths, -1.0f, 1.0f);
  return std::acos(cosine) < glm::radians(45.0f);
}

// Backing up needs the stick to point astern and be pushed no further than 1.9. Pushed to its full
// length of 2, the same direction makes the ship turn round instead.
bool Controllable_Ship::IsThrustReverse() const {
  const glm::vec2 m = MoveAmount();
  return glm::length(m) <= kReverseLength && m != glm::vec2(0.0f) &&
         FacingTarget(ShipFlat(transform().position()) + m);
}

// Moves the velocity towards the nose direction by a share of the gap equal to the step time, so a
// 0.02 s step closes 2 percent of it. The 0.5 matches the stick's length of 2: with Speed 40, a
// full push aims for 40 and a push of 1 for 20.
void Controllable_Ship::ThrustShip() {
  const glm::vec2 m = MoveAmount();
  thrust = glm::length(m);
  const float f = std::clamp(engine::Time::deltaTime(), 0.0f, 1.0f);
  if (engine::Rigidbody2D* rb = ShipBody(sceneObject())) {
    glm::vec2 target = ShipFlat(transform().right()) * thrust * Data().Speed * 0.5f;
    if (IsThrustReverse()) target = -target;
    rb->SetVelocity(rb->velocity() + (target - rb->velocity()) * f);
  }
  if (engine::TrailRenderer* t = trail.get()) t->time += (thrust / 3.0f - t->time) * f;
}

void Controllable_Ship::RotateShip() {
  engine::Rigidbody2D* rb = ShipBody(sceneObject());
  const float dt = engine::Time::deltaTime();
  // Done before the check for an idle stick, so spin picked up from knocks dies away even when the
  // player steers nowhere. A 0.02 s step removes a tenth of it.
  if (rb) rb->SetAngularVelocity(rb->angularVelocity() * (1.0f - std::clamp(dt * 5.0f, 0.0f, 1.0f)));
  const glm::vec2 m = MoveAmount();
  if (m == glm::vec2(0.0f)) return;
  // Backing up keeps the nose away from where the stick points.
  const glm::vec2 heading = IsThrustReverse() ? -m : m;
  const glm::quat want = glm::angleAxis(std::atan2(heading.y, heading.x), glm::vec3(0.0f, 0.0f, 1.0f));
  // Turning speed follows the push that ThrustShip stored earlier in this step: at a full push of
  // 2, a 0.02 s step covers 0.08 of the remaining turn.
  const float factor = std::clamp(dt * thrust * 2.0f, 0.0f, 1.0f);
  const glm::quat now = glm::slerp(transform().rotation(), want, factor);
  if (rb) {
    const glm::vec3 right = now * glm::vec3(1.0f, 0.0f, 0.0f);
    rb->SetRotation(glm::degrees(std::atan2(right.y, right.x)));
  }
  transform().SetRotation(now);
}

// --- the cannon ------------------------------------------------------------------------------

void Controllable_Ship::FireWeapon() {
  const float now = engine::Time::time();
  // wait holds the time of the last shot plus the interval, so a held button gives at most ten
  // shots a second.
  if (now <= wait || !poolableWeapon || shootPoints.empty()) return;
  shootPoint = std::clamp(shootPoint, 0, static_cast<int32_t>(shootPoints.size()) - 1);
  const glm::vec3 muzzle = transform().TransformPoint(shootPoints[static_cast<size_t>(shootPoint)]);
  // When the pool hands out nothing, only the shot and its count are skipped; the effect, the
  // recoil, the next muzzle and the waiting time still follow.
  if (engine::SceneObject* o = Poolable::TryGetPoolable(*poolableWeapon)) {
    // Position and rotation must be set before Fire, which takes the flight direction from the
    // shot's own transform.
    o->transform().SetPosition(glm::vec3(ShipFlat(muzzle), 0.0f));
    o->transform().SetRotation(transform().rotation());
    if (Weapon* shot = Weapon::Get(o)) {
      // Lets the shot credit its hit to this ship's shotHits when it strikes.
      shot->parentWeapon = this;
      shot->weaponFaction = 0;
      // The ship's own shots never strike it.
      std::vector<engine::Collider2D*> shotColliders;
      o->GetComponentsInChildren<engine::Collider2D>(shotColliders);
      for (engine::Collider2D* mine : shotColliders)
        for (const auto& c : colliders)
          if (c) engine::Physics2D::IgnoreCollision(*mine, *c.get());
      shot->Fire();
      if (shot->data && !shot->data->instantiatedAudio.empty()) PlaySound(shot->data->instantiatedAudio, muzzle);
    }
    ++shotsFired;
  }
  if (engine::ParticleSystem* fx = shootEffect.get()) {
    fx->transform().SetPosition(muzzle);
    fx->Play();
  }
  // Takes the muzzles in turn: with three of them the order is 0, 1, 2, 0.
  shootPoint = (shootPoint + 1) % static_cast<int32_t>(shootPoints.size());
  wait = now + kShotInterval;
  if (engine::Rigidbody2D* rb = ShipBody(sceneObject())) rb->AddForce(ShipFlat(transform().right()) * -kRecoil);
}

// --- the laser -------------------------------------------------------------------------------

void Controllable_Ship::FireSecondaryWeapon() {
  Controllable_Ship_Beam* b = beam.get();
  // A laser that is already firing or locked returns here, so the shield is lowered only on the
  // step in which firing really starts.
  if (!b || b->fire || b->disabled) return;
  b->Fire();
  if (Shield* s = shield.get()) s->SetShieldState(false);
}

// Runs on every step without the button, so both parts test the current state first and act only
// on a change.
void Controllable_Ship::StopFiringSecondary() {
  if (Controllable_Ship_Beam* b = beam.get(); b && b->fire) b->Stop();
  if (Shield* s = shield.get(); s && !s->shieldActive) s->SetShieldState(true);
}

void Controllable_Ship_Beam::Awake() {
  if (!lineRenderer) lineRenderer = GetComponent<engine::LineRenderer>();
  if (!parent) {
    // ActivateBeam aims along the parent's nose and does nothing without one, so the object above
    // in the hierarchy stands in when none was assigned.
    if (engine::Transform* p = transform().parent()) parent = &p->sceneObject();
  }
  if (engine::LineRenderer* l = lineRenderer.get()) l->SetPositionCount(0);
}

void Controllable_Ship_Beam::OnDestroy() {
  ReleaseAudio();
  // The charge is every laser's; a scene without lasers starts the next one full.
  chargeAmount = 1.0f;
}

void Controllable_Ship_Beam::ReleaseAudio() {
  if (capturedAudio && Audio::AudioController::instanceExists())
    Audio::AudioController::instance()->ReleaseAudioSource(capturedAudio);
  // Cleared even when there is no audio controller to give the source back to, so a later Fire can
  // capture a new one.
  capturedAudio.Reset();
}

void Controllable_Ship_Beam::Fire() {
  if (disabled) return;
  fire = true;
  if (engine::LineRenderer* l = lineRenderer.get()) l->SetPositionCount(2);
  // A source still fading out from the last burst is kept and used again, so quick taps do not
  // capture a second one.
  if (!capturedAudio && !shootSound.empty() && Audio::AudioController::instanceExists())
    capturedAudio = Audio::AudioController::instance()->CaptureAudioSource(sceneObject(), shootSound);
}

// Leaves the sound source captured: FixedUpdate fades it out and then releases it.
void Controllable_Ship_Beam::Stop() {
  fire = false;
  if (engine::LineRenderer* l = lineRenderer.get()) l->SetPositionCount(0);
}

void Controllable_Ship_Beam::FixedUpdate() {
  const float dt = engine::Time::deltaTime();
  if (fire) {
    ActivateBeam();
    // Drains a full charge in one second. The ray was cast just before, so the step that empties
    // the charge still strikes.
    chargeAmount = std::max(chargeAmount - dt, 0.0f);
    if (chargeAmount <= 0.0f) {
      disabled = true;
      Stop();
    }
  } else if (chargeAmount < 1.0f) {
    chargeAmount = std::clamp(chargeAmount + dt * kRechargeRate, 0.0f, 1.0f);
    // An emptied laser stays locked until the charge is completely full, four seconds at 0.25 a
    // second. Released at 0.4 it was never locked and can fire again at once.
    if (disabled && chargeAmount >= 1.0f) disabled = false;
  } else if (disabled) {
    // The charge is shared, so another laser may have filled it, or its destruction reset it,
    // while this one was still locked.
    disabled = false;
  }
  if (engine::AudioSource* a = capturedAudio.get()) {
    if (fire) {
      volumeMultiplier = std::min(volumeMultiplier + dt * 10.0f, 1.0f);
      a->pitch = 1.0f;
      a->volume = volumeMultiplier;
    } else {
      // The fade takes a quarter of a second and is heard as falling pitch, not volume: a
      // multiplier of 1 gives pitch 1, 0.5 gives 0.875 and 0 gives 0.75, where the source is
      // released.
      volumeMultiplier -= dt * 4.0f;
      a->volume = 1.0f;
      a->pitch = std::max(volumeMultiplier, 0.0f) * 0.25f + 0.75f;
      if (volumeMultiplier <= 0.0f) ReleaseAudio();
    }
  }
}

void Controllable_Ship_Beam::ActivateBeam() {
  engine::SceneObject* ship = parent.get();
  if (!ship) return;
  const glm::vec2 origin = ShipFlat(transform().position());
  const glm::vec2 facing = ShipFlat(ship->transform().right());
  // The ray starts at the laser but aims at a point 300 ahead of the ship's centre, so a laser
  // mounted off to one side converges on the ship's line of flight.
  const glm::vec2 far = ShipFlat(ship->transform().position()) + facing * kRange;
  glm::vec2 dir = far - origin;
  const float len = glm::length(dir);
  dir = len > 0.0f ? dir / len : facing;
  uint32_t mask = Layers::Mask(Layers::Voxel) | Layers::Mask(Layers::Ship) | Layers::Mask(Layers::Obstacle);
  if (CollisionController* dispatch = CollisionController::instance()) mask = dispatch->weaponTarget;
  // The ray starts inside the ship: its own hull and shield are left out of the cast.
  const engine::RaycastHit2D hit =
      engine::Physics2D::Raycast(origin, dir, kRange, static_cast<int>(mask), ship);
  if (engine::AudioSource* a = capturedAudio.get()) {
    a->volume = 1.0f;
    a->pitch = 1.0f;
  }
  glm::vec2 end = far;
  if (hit) {
    end = hit.point;
    if (engine::SceneObject* target = hit.sceneObject()) DamageTarget(*target, hit.point);
    if (engine::ParticleSystem* fx = impact.get()) {
      fx->transform().SetPosition(glm::vec3(end, 0.0f));
      fx->Play();
    }
  }
  if (engine::LineRenderer* l = lineRenderer.get()) {
    if (l->positionCount() != 2) l->SetPositionCount(2);
    // The visible line begins at the ship's position, while the ray began at the laser's own.
    l->SetPosition(0, ship->transform().position() + glm::vec3(0.0f, 0.0f, 1.0f));
    l->SetPosition(1, glm::vec3(end, 0.0f));
  }
}

void Controllable_Ship_Beam::DamageTarget(engine::SceneObject& objectHit, glm::vec2 pointHit) {
  ++hits;
  const int layer = objectHit.layer();
  if (layer == Layers::Voxel || layer == Layers::VoxelPiece) {
    if (auto* v = objectHit.GetComponent<VoxelObject>()) {
      v->ObjectImpact(glm::vec3(pointHit, 0.0f), kCarveRange, intensity, false);
      // Rebuilt at once, so the next step's ray already passes through the cut.
      v->GenerateObject();
      ++carves;
    }
    // Objects on the voxel layers end here even without a VoxelObject, so the dispatch below never
    // receives them from the laser.
    return;
  }
  if (CollisionController* dispatch = CollisionController::instance())
    dispatch->CheckCollisionObject(objectHit, glm::vec3(pointHit, 0.0f), intensity);
}

// --- damage ----------------------------------------------------------------------------------

void Controllable_Ship::DamageShip(glm::vec2 position, float intensity) {
  if (destroyed) return;
  // The push runs from the point of impact to the ship's centre. Its strength is that distance,
  // whatever the intensity, and it applies even when the shield takes the hit.
  if (engine::Rigidbody2D* rb = ShipBody(sceneObject()))
    rb->AddForce(ShipFlat(transform().position()) - position, engine::ForceMode2D::Impulse);
  if (Shield* s = shield.get(); s && s->shieldHP > 0.0f) {
    s->ImpactShield(glm::vec3(position, 0.0f), intensity);
    // Whatever the shield had left, this method takes nothing from the hull for the same hit: with
    // 5 shield points and an intensity of 20, currentHull is unchanged.
    return;
  }
  // A hull brought to nothing holds until the next hit, whatever its size.
  if (currentHull <= 0.0f)
    OnExitWeapon();
  else
    currentHull -= intensity;
}

// Called on first touch and again while the contact lasts, with the relative speed as the damage:
// meeting something at 12 units a second costs 12. A resting contact costs 0, yet it still ends a
// ship whose shield and hull are both spent. Weapons are left out.
void Controllable_Ship::ContactDamage(const engine::Collision2D& collision) {
  if (!collision.collider) return;
  engine::SceneObject* other = &collision.collider->sceneObject();
  if (Weapon::Get(other)) return;
  const glm::vec2 point = collision.contacts.empty() ? ShipFlat(transform().position()) : collision.contacts[0].point;
  DamageShip(point, glm::length(collision.relativeVelocity));
}

// A ship does not carve what it runs into; it only takes the knock.
void Controllable_Ship::OnCollisionEnter2D(const engine::Collision2D& collision) { ContactDamage(collision); }

void Controllable_Ship::OnCollisionStay2D(const engine::Collision2D& collision) { ContactDamage(collision); }

void ControllableShipHull::ImpactShip(glm::vec2 point, float force) {
  if (Controllable_Ship* s = ShipOf(sceneObject())) s->DamageShip(point, force);
}

// --- gates -----------------------------------------------------------------------------------

void Controllable_Ship::SetNewGateLocation(engine::SceneObject& gate) {
  // The cooldown keeps the exit gate from catching the ship again as soon as it arrives.
  if (teleported || destroyed) return;
  teleported = true;
  ++gatesPassed;
  transform().SetPosition(glm::vec3(ShipFlat(gate.transform().position()), 0.0f));
  transform().SetRotation(gate.transform().rotation());
  if (engine::Rigidbody2D* rb = ShipBody(sceneObject())) {
    const glm::vec3 right = gate.transform().right();
    rb->SetRotation(glm::degrees(std::atan2(right.y, right.x)));
    rb->SetPosition(ShipFlat(gate.transform().position()));
    // Replaces the old velocity entirely, so the ship leaves along the gate's right axis at 30
    // however fast it went in.
    rb->SetVelocity(ShipFlat(right) * kGateSpeed);
  }
  // Without this each trail would draw a streak from the entry gate to the exit.
  for (const auto& t : trails)
    if (t) t->Clear();
  StartRoutine(TeleportationCooldown());
}

engine::Routine Controllable_Ship::TeleportationCooldown() {
  co_await engine::WaitForSeconds{kGateCooldown};
  teleported = false;
}

Travel::GateOutcome ControllableShipGateTraveller::SetNewGateLocation(engine::SceneObject* exitGate) {
  Controllable_Ship* s = ShipOf(sceneObject());
  // Repeats the conditions SetNewGateLocation tests itself, so Jumped is reported only when the
  // ship really moves.
  if (!s || !exitGate || s->teleported || s->destroyed) return Travel::GateOutcome::Passed;
  s->SetNewGateLocation(*exitGate);
  return Travel::GateOutcome::Jumped;
}

// --- the end ---------------------------------------------------------------------------------

void Controllable_Ship::OnExitWeapon() {
  if (destroyed) return;
  // Set before anything else, so a further hit or a second call during the clean-up cannot play
  // the explosion or remove the weapon twice.
  destroyed = true;
  if (Controllable_Ship_Beam* b = beam.get()) b->Stop();
  const glm::vec3 p = transform().position();
  if (explodeEffect) SpawnEffect(explodeEffect, p);
  if (!destroySound.empty()) PlaySound(destroySound, p);
  Joystick::ShowSecondaryBtn(false);
  RemoveWeapon();
}

// --- the cannon's shot -----------------------------------------------------------------------

void Controllable_Ship_Weapon::Fire() {
  // A pooled shot comes back with the state of its last flight, so its life, timer and trail are
  // all renewed here. The trail is looked up on the first flight and only cleared on later ones.
  alive = true;
  time = kFlightTime;
  transform().SetParent(nullptr, true);
  if (engine::Rigidbody2D* rb = ShipBody(sceneObject())) rb->SetVelocity(ShipFlat(transform().right()) * Data().Speed);
  if (!trail)
    trail = GetComponentInChildren<engine::TrailRenderer>();
  else
    trail->Clear();
}

void Controllable_Ship_Weapon::Update() {
  time -= engine::Time::deltaTime();
  // The alive test keeps a shot that has already struck something, or already timed out, from
  // being returned to the pool from here again.
  if (time <= 0.0f && alive) {
    alive = false;
    ReturnToPool();
  }
}

void Controllable_Ship_Weapon::OnWeaponCollisionEnter(engine::SceneObject& other, glm::vec2 contactPoint) {
  if (!alive) return;
  // Cleared first, so a shot touching two colliders at once deals its impact and counts its hit
  // only once.
  alive = false;
  if (Weapon* owner = parentWeapon.get())
    if (auto* ship = owner->GetComponent<Controllable_Ship>()) ++ship->shotHits;
  FindImpact(other, contactPoint);
  SpawnEffect(Data().ImpactEffect, transform().position());
  Weapon::OnExitWeapon();
}

}  // namespace Quillon::Weapons
