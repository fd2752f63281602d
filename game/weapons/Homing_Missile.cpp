/*
 * Steers a missile by setting its body's spin and velocity at each physics step. A player launch
 * picks its target in OnInitialiseWeapon and reaches Fire through OnUseWeapon, while other
 * launchers set TargetT and call Fire themselves. Fire resets the flight state, Update runs down
 * the lifetime and the turning gain, and FixedUpdate steers with that gain. A contact or the end
 * of the lifetime leads to Destroy.
 */
#include "game/weapons/Homing_Missile.h"

#include <algorithm>
#include <cmath>

#include "game/foundation/PhysicsPool.h"
#include "game/weapons/WeaponPlacement.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

// Half the old spin is kept and half the wanted spin added, which damps the turn. Facing (1,0)
// with dir (0,1), spin 40 and gain 200 gives 20 + 100 = 120, and repeated steps with the same
// cross approach 200. A zero dir makes both products 0, so the spin just halves.
float SteerAngularVelocity(float angularVelocity, glm::vec2 facing, glm::vec2 dir, float rotSpeed) {
  float cross = facing.x * dir.y - facing.y * dir.x;
  // Straight behind: any turn will do, as long as it is always the same one.
  if (std::fabs(cross) < 1e-6f && glm::dot(facing, dir) < 0.0f) cross = 1.0f;
  return angularVelocity * 0.5f + cross * rotSpeed * 0.5f;
}

// The loss is linear, because it is taken from the launch gain and not from the current one. A
// launch gain of 200 loses 20 a second and reaches the floor of 10 after 9.5 seconds.
float DecayRotationSpeed(float current, float launch, float dt) {
  return std::max(current - dt * launch / 10.0f, Homing_Missile::kMinRotationSpeed);
}

// The player's missile starts beyond the view like the other aimed weapons and takes as its
// target the nearest ship, else anything, around the point the drag began.
void Homing_Missile::OnInitialiseWeapon(const RaycastHit& hit) {
  playerLaunch_ = true;
  Target = glm::vec2(hit.point);
  WeaponWorld& world = WeaponWorld::Get();
  auto& buffer = Utilities::PhysicsPool::colliders2D;
  const glm::vec2 around = aim.provided ? aim.start : Target;
  const int n = world.OverlapCircle(around, kPlayerTargetRadius, world.defaultQueryMask, buffer, &sceneObject());
  engine::SceneObject* best = nullptr;
  float bestDistance = 0.0f;
  bool bestIsShip = false;
  for (int i = 0; i < n; ++i) {
    engine::Collider2D* c = buffer[static_cast<size_t>(i)];
    if (!c || Weapon::Get(&c->sceneObject())) continue;
    engine::SceneObject& o = c->sceneObject();
    const bool ship = IsShip(o);
    const float d = glm::distance(glm::vec2(o.transform().position()), around);
    // A ship replaces any other find whatever the distance, and distance decides only between two
    // of a kind. A ship 30 units away beats a rock at 5, and no rock can replace it afterwards.
    if (!best || (ship && !bestIsShip) || (ship == bestIsShip && d < bestDistance)) {
      best = &o;
      bestDistance = d;
      bestIsShip = ship;
    }
  }
  TargetT = best;
  if (aim.provided) transform().SetPosition(glm::vec3(GetAimPosition(), 0.0f));
}

void Homing_Missile::OnUseWeapon() {
  if (!playerLaunch_) return;
  const glm::vec2 v = AimVector(glm::vec2(transform().position()), aim.end, aim.cameraSize);
  // The heading must be set before Fire, which takes the launch velocity from it. A drag of no
  // length keeps the present heading.
  if (glm::length(v) > 0.0f) transform().SetRight(glm::vec3(v, 0.0f));
  transform().SetPosition(MoveOutsideObstacle(transform().position(), 2.0f));
  Fire();
  if (!Data().instantiatedAudio.empty()) PlaySound(Data().instantiatedAudio, transform().position());
}

void Homing_Missile::Fire() {
  currentRotSpeed = rotationSpeed;
  if (randomDir)
    transform().SetEulerAngles(glm::vec3(0.0f, 0.0f, static_cast<float>(engine::Random::Range(-180, 180))));
  WeaponWorld& world = WeaponWorld::Get();
  world.SetVelocity(sceneObject(), glm::vec2(transform().right()) * Data().Speed * 0.25f);
  world.SetAngularVelocity(sceneObject(), 0.0f);
  transform().SetParent(nullptr, true);
  alive = true;
  isActive = true;
  time = timeToWaitForRemoval;
  if (!trail) trail = GetComponentInChildren<engine::TrailRenderer>();
  if (engine::TrailRenderer* t = trail.get()) {
    t->Clear();
    t->emitting = true;
  }
  // Cleared first, so that a new target without a body is aimed at by its position and not through
  // the last target's body.
  targetRb.Reset();
  if (engine::SceneObject* target = TargetT.get()) targetRb = target->GetComponentInParent<engine::Rigidbody2D>();
}

void Homing_Missile::Update() {
  Weapon::Update();
  if (hasEnded() || !isActive) return;
  const float dt = engine::Time::deltaTime();
  time -= dt;
  if (time <= 0.0f) {
    Destroy();
    return;
  }
  currentRotSpeed = DecayRotationSpeed(currentRotSpeed, rotationSpeed, dt);
}

void Homing_Missile::FixedUpdate() {
  if (hasEnded() || !isActive) return;
  WeaponWorld& world = WeaponWorld::Get();
  const float step = engine::Time::fixedDeltaTime();
  const glm::vec2 facing(transform().right());
  const glm::vec2 position(transform().position());
  float angular = world.AngularVelocity(sceneObject());
  if (engine::SceneObject* target = TargetT.get()) {
    const glm::vec2 aimAt = targetRb ? targetRb->worldCentreOfMass() : glm::vec2(target->transform().position());
    const glm::vec2 to = aimAt - position;
    const float distance = glm::length(to);
    // Almost on top of the target there is no usable direction, and dividing by the distance could
    // blow up; zero lets the spin die down instead.
    const glm::vec2 dir = distance > 1e-5f ? to / distance : glm::vec2(0.0f);
    angular = SteerAngularVelocity(angular, facing, dir, currentRotSpeed);
  } else {
    // Without a target the spin fades at a rate of 2 per second: a step of 0.02 s removes 4
    // percent. The clamp keeps a long step from swinging it past zero.
    angular = angular + (0.0f - angular) * std::clamp(2.0f * step, 0.0f, 1.0f);
  }
  world.SetAngularVelocity(sceneObject(), angular);
  const glm::vec2 v = world.Velocity(sceneObject());
  const glm::vec2 want = facing * Data().Speed;
  // Closes part of the gap to full speed along the nose. With Speed 40 and a step of 0.02 s the
  // share is 0.08, so a launch at 10 rises to 12.4 after one step.
  world.SetVelocity(sceneObject(), v + (want - v) * std::clamp(kVelocityResponse * step, 0.0f, 1.0f));
}

void Homing_Missile::OnWeaponCollisionEnter(engine::SceneObject& other, glm::vec2 contactPoint) {
  if (!alive || hasEnded()) return;
  // Missiles of one volley leave together and never blow each other up.
  if (dynamic_cast<Homing_Missile*>(Weapon::Get(&other))) return;
  alive = false;
  FindImpact(other, contactPoint);
  Destroy();
}

void Homing_Missile::Destroy() {
  if (hasEnded()) return;
  alive = false;
  if (engine::TrailRenderer* t = trail.get()) t->emitting = false;
  SpawnEffect(Data().ImpactEffect, transform().position());
  OnExitWeapon();
}

}  // namespace Quillon::Weapons
