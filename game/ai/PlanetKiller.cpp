/*
 * Runs a weapon that warps in, brakes, opens its blades, fires a beam, turns round and warps out,
 * unless hits destroy it first. OnInitialiseWeapon places it, OnUseWeapon sets the goal movePos,
 * and Update glides there. On arrival a chain of routines takes over, each starting the next, down
 * to OnExitWeapon. ImpactShip can cut in, draining shield before hull, and its exit stops the
 * chain. The beam component receives particle collisions and passes them as damage to the weapon
 * that owns it.
 */
#include "game/ai/PlanetKiller.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "game/ai/ObjectIndicator.h"
#include "game/ai/Shield.h"
#include "game/ai/ShipData.h"
#include "game/audio/AudioController.h"
#include "game/foundation/Layers.h"
#include "game/foundation/Ratio.h"
#include "game/voxel/VoxelObject.h"
#include "game/weapons/Allegiance.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

namespace {

glm::vec2 KillerFlat(glm::vec3 v) { return {v.x, v.y}; }

float KillerClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Turns about the depth axis only: a turn found from vectors alone may flip the hull over,
// showing its back (culled) and reversing its beam.
void KillerFace(engine::SceneObject& o, float degrees) {
  // Transform and body are given the same angle, so that the two do not disagree about the
  // heading.
  o.transform().SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
  if (auto* rb = o.GetComponent<engine::Rigidbody2D>()) rb->SetRotation(degrees);
}

// A zero-length direction has no angle, so the present heading is kept. The direction (0, 1) gives
// 90 degrees.
void KillerFace(engine::SceneObject& o, glm::vec2 direction) {
  if (glm::length(direction) > 0.0f) KillerFace(o, glm::degrees(std::atan2(direction.y, direction.x)));
}

}  // namespace

void Planet_Killer::Awake() {
  isActive = true;
  Weapon::Awake();
  type = WeaponType::DEFAULT;
  // References assigned beforehand are kept; only empty ones are looked up.
  if (!_col) _col = GetComponent<engine::Collider2D>();
  if (!rend) rend = GetComponent<engine::Renderer>();
  if (!shield) shield = GetComponentInChildren<Shield>();
  if (!animator) animator = GetComponentInChildren<engine::Animator>();
  if (!indicator) indicator = GetComponent<ObjectIndicator>();
  WeaponWorld::Get().IgnoreBorderCollisions(sceneObject());
  currentHealth = maxHealth;
  // Without this link the beam does nothing: BeamHit returns at once when it has no parent weapon.
  if (engine::ParticleSystem* ps = shootEffect.get())
    if (auto* beam = ps->GetComponentInChildren<Planet_Killer_Beam>()) beam->parentWeapon = this;
}

void Planet_Killer::Start() {
  // The shield bar starts empty and fills as the shield reads its settings.
  shieldBar = 0.0f;
  // It flies for nobody the player can side with: always shown as an enemy.
  if (ObjectIndicator* i = indicator.get()) {
    const Allegiance* a = GetComponent<Allegiance>();
    i->SetUIEnemyWeapon(a ? a->faction : nullptr, shipData);
  }
}

void Planet_Killer::OnInitialiseWeapon(const RaycastHit& hit) {
  currentHealth = maxHealth;
  transform().SetPosition(glm::vec3(hit.point.x, hit.point.y, 0.0f));
  // A given aim overrides the hit point set just before.
  if (aim.provided) transform().SetPosition(glm::vec3(GetAimPosition(), 0.0f));
  if (!shield) shield = GetComponentInChildren<Shield>();
  if (Shield* s = shield.get(); s && shipData) s->InitialiseShield(*shipData);
  SetWarp(1.0f);
  // Until it is there it passes through everything.
  WeaponWorld::Get().SetSimulated(sceneObject(), false);
}

void Planet_Killer::OnUseWeapon() {
  AimRotateMove();
  // It faces along the drag, from where it arrives towards what it should burn.
  KillerFace(sceneObject(), aim.provided ? aim.end - aim.start : KillerFlat(transform().right()));
  isMoving = true;
  const glm::vec2 start = aim.provided ? aim.start : KillerFlat(transform().position());
  // Uses the heading set by KillerFace above, so the order matters: the goal lies one unit behind
  // the point that MoveOutsideObstacle returns.
  movePos = MoveOutsideObstacle(glm::vec3(start, 0.0f), 2.0f) - transform().right();
  movePos.z = 0.0f;
  if (!warp.empty()) PlaySound(warp, movePos);
  engine::Log::Info("Planet killer: warping in at ({:.1f}, {:.1f})", movePos.x, movePos.y);
}

void Planet_Killer::SetWarp(float amount) {
  warpAmount = amount;
  if (engine::Renderer* r = rend.get())
    if (engine::Material* m = r->sharedMaterial().get()) m->SetFloat(kWarp, amount);
}

void Planet_Killer::Update() {
  Weapon::Update();
  if (destroyed) return;
  healthBar = Utilities::Ratio(currentHealth, maxHealth);
  if (Shield* s = shield.get()) shieldBar = Utilities::Ratio(s->shieldHP, s->maxHP);
  if (ObjectIndicator* i = indicator.get()) {
    // The indicator has no ship to read from here, so the bars are written from this side.
    if (engine::ui::Image* h = i->health.get()) h->fillAmount = healthBar;
    if (engine::ui::Image* sh = i->shields.get()) sh->fillAmount = shieldBar;
  }
  if (reachedDestination) return;
  // Serves as a clock in seconds, capped at 1, and as the share of the remaining gap covered in
  // this frame. At 0.25 a quarter of what is left is covered; at 1 all of it, so it ends exactly
  // on movePos.
  pos = std::min(pos + engine::Time::deltaTime(), 1.0f);
  // The warp fades in the first third: 0.7 at pos 0.1, and 0 from one third on.
  SetWarp(KillerClamp01(1.0f - 3.0f * pos));
  const glm::vec3 here = transform().position();
  glm::vec3 next = here + (movePos - here) * KillerClamp01(pos);
  next.z = 0.0f;
  transform().SetPosition(next);
  WeaponWorld& world = WeaponWorld::Get();
  // Past the halfway mark it becomes solid again. The simulated() test makes this happen once, and
  // the velocities are zeroed so that the body adds no motion of its own to the glide.
  if (pos > 0.5f) {
    if (auto* rb = GetComponent<engine::Rigidbody2D>(); rb && !rb->simulated()) {
      world.SetSimulated(sceneObject(), true);
      world.SetVelocity(sceneObject(), glm::vec2(0.0f));
      world.SetAngularVelocity(sceneObject(), 0.0f);
    }
  }
  if (pos >= 1.0f) {
    // Ends the glide for good: later updates only refresh the bars, and the routines drive the
    // rest.
    reachedDestination = true;
    SlowWhenNearDestination();
  }
}

void Planet_Killer::SlowWhenNearDestination() {
  // isMoving is set by OnUseWeapon and cleared here, so one use starts the sequence once.
  if (!isMoving) return;
  isMoving = false;
  StartRoutine(_SlowWhenNearDestination());
}

engine::Routine Planet_Killer::_SlowWhenNearDestination() {
  if (InVoxelVolume(transform().position())) {
    engine::Log::Info("Planet killer: arrived inside a planet and leaves at once");
    RemoveWeapon();
    co_return;
  }
  stage = "braking";
  float t = 0.0f;
  while (t < timeToSlowDown) {
    // Repeated each frame, so a push received while braking does not carry it off.
    WeaponWorld::Get().SetVelocity(sceneObject(), glm::vec2(0.0f));
    t += engine::Time::deltaTime();
    co_await engine::NextFrame{};
  }
  stage = "opening";
  if (engine::Animator* a = animator.get()) a->SetBool(kOpenBlades, true);
  co_await engine::WaitForSeconds{delayBeforeShooting};
  StartShootSequence();
}

void Planet_Killer::StartShootSequence() { StartRoutine(_StartShootSequence()); }

engine::Routine Planet_Killer::_StartShootSequence() {
  stage = "firing";
  engine::Log::Info("Planet killer: firing from ({:.1f}, {:.1f}) along ({:.2f}, {:.2f})", transform().position().x,
                    transform().position().y, transform().right().x, transform().right().y);
  if (engine::ParticleSystem* ps = shootEffect.get()) ps->Play();
  // Taken once and held until ReleaseSound, which runs both on leaving and on destruction.
  if (!capturedAudio && !sequence.empty() && Audio::AudioController::instanceExists())
    capturedAudio = Audio::AudioController::instance()->CaptureAudioSource(sceneObject(), sequence);
  spin = 0.2f;
  remainingTimeA = kFiringTime;
  while (remainingTimeA > 0.0f) {
    const float dt = engine::Time::deltaTime();
    remainingTimeA -= dt;
    // Spin grows by 0.2 a second from 0.2. The animator sees at least 0.3, so the blades turn at a
    // steady rate for the first half second; the shield test below uses the unclamped value.
    spin += dt / 5.0f;
    if (engine::Animator* a = animator.get()) a->SetFloat(kSpinSpeed, std::clamp(spin, 0.3f, 3.0f));
    // Blades this fast knock its own shield out.
    if (Shield* s = shield.get(); s && s->shieldHP > 0.0f && spin >= kShieldBreakSpin)
      s->ImpactShield(transform().position(), 1000.0f);
    co_await engine::NextFrame{};
  }
  if (engine::ParticleSystem* ps = shootEffect.get()) ps->Stop();
  ExitScene();
}

void Planet_Killer::ExitScene() { StartRoutine(_ExitScene()); }

engine::Routine Planet_Killer::_ExitScene() {
  stage = "turning";
  if (engine::Animator* a = animator.get()) a->SetBool(kOpenBlades, false);
  const glm::vec3 r = transform().right();
  const float startAngle = glm::degrees(std::atan2(r.y, r.x));
  // The loop tests its time at the end, so the hull is turned at least once even if the turn time
  // is zero.
  float t = 0.0f;
  do {
    // Brings back the shield that the fast blades, or hits, have knocked out.
    if (Shield* s = shield.get(); s && s->shieldHP <= 0.0f) s->ForceReactivate();
    t += engine::Time::deltaTime();
    // A half turn from the firing direction: starting at 90 degrees, it stands at 180 when half
    // the time has passed and ends at 270.
    const float angle = std::fmod(startAngle + 180.0f * KillerClamp01(t / kTurnTime), 360.0f);
    KillerFace(sceneObject(), angle);
    co_await engine::NextFrame{};
  } while (t < kTurnTime);
  co_await engine::WaitForSeconds{1.0f};
  stage = "leaving";
  // Switched off before the move, so that it passes through whatever lies on its way out.
  WeaponWorld::Get().SetSimulated(sceneObject(), false);
  float leave = 0.0f;
  const glm::vec3 from = transform().position();
  // Read after the turn, so this points away from what it fired at.
  const glm::vec3 to = from + transform().right() * 1000.0f;
  if (engine::ParticleSystem* w = warpEffect.get()) {
    if (!warp.empty()) PlaySound(warp, from);
    w->Play();
  }
  while (leave < kWarpOutTime) {
    // leave is both the time in seconds and the share of the 1000 units covered. After 0.1 s the
    // warp is at 0.4 and the hull 100 units out; the warp is full from 0.25 s.
    SetWarp(KillerClamp01(leave * 4.0f));
    glm::vec3 p = from + (to - from) * KillerClamp01(leave);
    p.z = 0.0f;
    transform().SetPosition(p);
    leave += engine::Time::deltaTime();
    co_await engine::NextFrame{};
  }
  // Done before OnExitWeapon, which stops all routines, this one included.
  ReleaseSound();
  stage = "gone";
  OnExitWeapon();
}

void Planet_Killer::ReleaseSound() { ReleaseCapturedAudio(); }

void Planet_Killer::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!isActive || !collision.collider) return;
  engine::SceneObject& other = collision.collider->sceneObject();
  const Weapon* w = Weapon::Get(&other);
  // A weapon hits with its data's Intensity, or 0 without data. Other bodies hit with their
  // relative speed, so one arriving at 12 units a second costs 12.
  const float intensity = w ? w->data ? w->data->Intensity : 0.0f : glm::length(collision.relativeVelocity);
  const glm::vec2 point = collision.contactCount() > 0 ? collision.GetContact(0).point : KillerFlat(transform().position());
  ImpactShip(point, intensity);
}

void Planet_Killer::ImpactShip(glm::vec2 position, float intensity) {
  // Hits later in the frame of its death find nothing left to destroy.
  if (destroyed) return;
  // A shield with anything left takes the whole hit: 50 against a shield of 1 still leaves the
  // hull untouched, and nothing carries over.
  if (Shield* s = shield.get(); s && s->shieldHP > 0.0f) {
    s->ImpactShield(glm::vec3(position, 0.0f), intensity);
    return;
  }
  currentHealth -= intensity;
  if (currentHealth > 0.0f) return;
  // Set before the sound, the effect and the exit, so that a further hit meanwhile cannot run them
  // twice.
  destroyed = true;
  stage = "destroyed";
  ReleaseSound();
  const glm::vec3 p = transform().position();
  if (!destroySound.empty()) PlaySound(destroySound, p);
  if (shipData && shipData->destroyedEffect) SpawnEffect(shipData->destroyedEffect, p);
  OnExitWeapon();
}

void Planet_Killer::OnExitWeapon() {
  if (engine::ParticleSystem* ps = shootEffect.get()) ps->Stop();
  // Destruction can come in the middle of a stage; a routine left running would go on firing or
  // turning after the exit.
  StopAllRoutines();
  Weapon::OnExitWeapon();
}

// Passes damage that arrives at the hull component on to the weapon on the same object, so shield
// and health are handled in one place.
void PlanetKillerHull::ImpactShip(glm::vec2 point, float force) {
  if (auto* k = GetComponent<Planet_Killer>()) k->ImpactShip(point, force);
}

// --- the beam --------------------------------------------------------------------------------

void Planet_Killer_Beam::OnParticleCollision(engine::SceneObject& other) {
  auto* ps = GetComponent<engine::ParticleSystem>();
  if (!ps) return;
  collisionEvents.clear();
  if (ps->GetCollisionEvents(other, collisionEvents) == 0) return;
  // Only the first contact of a callback counts, however many particles struck.
  const engine::ParticleCollisionEvent& e = collisionEvents.front();
  // The collider's object is preferred, then the event's, then the callback's argument, so the hit
  // goes to the most exact object known.
  engine::SceneObject* hitObject = e.object ? e.object.get() : &other;
  if (e.collider)
    if (engine::Component* c = e.collider.get()) hitObject = &c->sceneObject();
  BeamHit(*hitObject, e.intersection);
}

void Planet_Killer_Beam::BeamHit(engine::SceneObject& hitObject, glm::vec3 intersection) {
  Weapon* weapon = parentWeapon.get();
  if (!weapon) return;
  // Its own hull and shield are never its target.
  for (const engine::Transform* t = &hitObject.transform(); t; t = t->parent())
    if (&t->sceneObject() == &weapon->sceneObject()) return;
  // This and the impact effect come before the time check, so they follow each hit, while the
  // damage below is paced.
  if (hitObject.CompareTag("MachineworldShield")) weapon->ImpactMachineworldShield(hitObject, KillerFlat(intersection));
  if (engine::ParticleSystem* fx = impact.get()) {
    fx->transform().SetPosition(intersection);
    fx->Play();
  }
  const float now = engine::Time::time();
  // _damageDelay holds the time from which damage may be dealt again, not a duration. Hits before
  // it cause no damage and are not counted.
  if (now < _damageDelay) return;
  _damageDelay = now + kDamageInterval;
  ++damagingHits;
  if (hitObject.layer() == Layers::Voxel) {
    if (auto* v = hitObject.GetComponent<VoxelObject>()) {
      // Counts paced hits on voxel objects only. The comparison below is strict, so the planet
      // shatters on the hit after kImpactsBeforeShatter.
      ++_impacts;
      weapon->ImpactVoxelObject(hitObject, glm::vec3(KillerFlat(intersection), 0.0f), false);
      // One planet a beam: the count goes on, but nothing else shatters.
      if (_impacts > kImpactsBeforeShatter && !_hit) {
        _hit = true;
        v->ShatterPlanet();
      }
    }
  }
  // Tested before the hull and followed by a return, so an object with a shield surface does not
  // take hull damage from the same hit.
  if (hitObject.GetComponent<Damage::ShieldSurface>()) {
    weapon->ImpactShield(hitObject, KillerFlat(intersection));
    return;
  }
  // An object that is both hull and obstacle is treated as a hull only.
  if (hitObject.GetComponent<Damage::ShipHull>())
    weapon->ImpactShip(hitObject, KillerFlat(intersection));
  else if (hitObject.GetComponent<Damage::Obstacle>())
    weapon->ImpactObstacle(hitObject);
}

}  // namespace Quillon::Weapons
