/*
 * Carries an aimed rock from its launch to its break-up. OnUseWeapon sets it moving and hangs a
 * trail on it, Update counts down its life, and LateUpdate keeps a copy of the body's velocity.
 * OnExitWeapon uses that copy to turn the impact effect and throw the chunks, since a contact may
 * already have changed the body's own velocity. Running out of time and striking something heavy
 * both end there.
 */
#include "game/weapons/Meteor.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

#include <vector>

#include "game/foundation/Poolable.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

void Meteor::Awake() {
  Weapon::Awake();
  // Meteors start beyond the view, outside the border, and must fly in through it.
  WeaponWorld::Get().IgnoreBorderCollisions(sceneObject());
}

void Meteor::OnInitialiseWeapon(const RaycastHit& hit) {
  Target = glm::vec2(hit.point);
  if (aim.provided) transform().SetPosition(glm::vec3(GetAimPosition(), 0.0f));
}

void Meteor::OnUseWeapon() {
  isActive = true;
  AimRotateMove();
  transform().SetPosition(MoveOutsideObstacle(transform().position(), 3.0f));
  if (trail)
    currentTrail = engine::Instantiate(*trail, transform().position(), transform().rotation(), &transform());
  if (!Data().instantiatedAudio.empty())
    PlaySound(Data().instantiatedAudio, transform().position());
}

void Meteor::Update() {
  Weapon::Update();
  if (!isActive) return;
  timeToWaitForRemoval -= engine::Time::deltaTime();
  if (timeToWaitForRemoval <= 0.0f) OnExitWeapon();
}

void Meteor::LateUpdate() { velocity = WeaponWorld::Get().Velocity(sceneObject()); }

void Meteor::OnWeaponCollisionEnter(engine::SceneObject& other, glm::vec2 contactPoint) {
  Weapon::OnWeaponCollisionEnter(other, contactPoint);
  WeaponWorld& world = WeaponWorld::Get();
  ImpactShip(other, glm::vec2(transform().position()));
  // The other weapon is ended before the masses are compared, so it goes off even when the rock
  // flies on.
  if (Weapon* w = Weapon::Get(&other)) w->OnExitWeapon();
  // A lighter body is knocked aside and the rock flies on.
  if (world.HasBody(other) && !(world.Mass(other) > world.Mass(sceneObject()))) return;
  // Reached when the other object has no body or is strictly heavier. At equal mass the rock has
  // already returned above and stays whole.
  OnExitWeapon();
}

void Meteor::OnExitWeapon() {
  // Two contacts in one frame must not break the rock twice.
  if (!isActive) return;
  isActive = false;
  randomDir = false;
  const glm::vec3 p = transform().position();
  if (onWeaponImpactE.HasListeners()) onWeaponImpactE.Raise(p, Data().Radius);
  WeaponWorld& world = WeaponWorld::Get();

  if (Data().ImpactEffect) {
    if (engine::SceneObject* fx = Poolable::TryGetPoolable(*Data().ImpactEffect)) {
      fx->transform().SetPosition(p + glm::vec3(0.0f, 0.0f, 1.0f));
      // A zero velocity has no direction to turn the effect to, so its rotation is then left
      // alone.
      if (glm::length(velocity) > 0.0f) fx->transform().SetRight(glm::vec3(velocity, 0.0f));
    }
  }
  if (currentTrail) {
    // The trail stops where it is and fades out rather than vanishing with the rock.
    if (auto* trail = currentTrail->GetComponent<engine::TrailRenderer>()) trail->emitting = false;
    std::vector<engine::ParticleSystem*> systems;
    currentTrail->GetComponentsInChildren<engine::ParticleSystem>(systems);
    for (engine::ParticleSystem* ps : systems) ps->Stop();
    // Detached before RemoveWeapon at the end, so that the trail no longer depends on the rock and
    // can linger for kTrailFade seconds.
    currentTrail->transform().SetParent(nullptr, true);
    engine::Destroy(currentTrail.get(), kTrailFade);
    currentTrail.Reset();
  }
  if (chunks) {
    const glm::quat rot = transform().rotation();
    engine::SceneObject* a = engine::Instantiate(*chunks, p + glm::vec3(1.0f, 1.0f, 0.0f), rot);
    engine::SceneObject* b = engine::Instantiate(*chunks, p - glm::vec3(1.0f, 1.0f, 0.0f), rot);
    Weapon* wa = a ? a->GetComponent<Weapon>() : nullptr;
    Weapon* wb = b ? b->GetComponent<Weapon>() : nullptr;
    // The chunks are launched first, so that the velocity and rotation set below have the last
    // word.
    if (wa) wa->OnUseWeapon();
    if (wb) wb->OnUseWeapon();
    if (wa) {
      // One chunk keeps half the rock's velocity and the other a third, each with a random kick of
      // up to 30 units. A rock at (40, 0) gives (20, 0) and about (13.3, 0) before the kicks.
      world.SetVelocity(*a, velocity * 0.5f + engine::Random::insideUnitCircle() * 30.0f);
      a->transform().SetEulerAngles(glm::vec3(0.0f, 0.0f, static_cast<float>(engine::Random::Range(-180, 180))));
    }
    if (wb) {
      world.SetVelocity(*b, velocity / 3.0f + engine::Random::insideUnitCircle() * 30.0f);
      b->transform().SetEulerAngles(glm::vec3(0.0f, 0.0f, static_cast<float>(engine::Random::Range(-180, 180))));
    }
  }
  if (!Data().impactedAudio.empty()) PlaySound(Data().impactedAudio, p);
  RemoveWeapon();
}

}  // namespace Quillon::Weapons
