/*
 * Flies a physics body from `Joystick::MoveAmount` and fires its weapon on the physics step. Each
 * `Update` runs `ThrustShip` before `RotateShip`, an order that matters because the turn reads the
 * `thrust` just computed. Both ask `FacingTarget` whether the stick points behind the ship, which
 * makes it back off instead of turning round. Contacts push the body away through `Push`.
 */
#include "game/input/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "game/input/Joystick.h"

void Player::Awake() {
  rb = sceneObject().GetComponent<engine::Rigidbody2D>();
  colliders.clear();
  std::vector<engine::Collider2D*> found;
  sceneObject().GetComponentsInChildren<engine::Collider2D>(found);
  for (engine::Collider2D* c : found) colliders.push_back(c);
}

void Player::FixedUpdate() {
  if (engine::Input::GetKey(engine::KeyCode::Space) || fireWeapon) FireWeapon();
}

void Player::Update() {
  ThrustShip();
  RotateShip();
}

// Measures the angle between the nose and the line from the target to the ship. With the ship at
// the origin and its nose along (1, 0), a target at (-1, 0) gives 0 degrees and true, one at (1,
// 0) gives 180 and false.
bool Player::FacingTarget(glm::vec2 target) const {
  const glm::vec2 p(transform().position());
  const glm::vec2 f(transform().right());
  const glm::vec2 v = p - target;
  const float lengths = std::sqrt(glm::dot(v, v) * glm::dot(f, f));
  if (lengths < 1e-15f) return true;
  // Rounding can carry the cosine just past 1, where `acos` would return NaN.
  const float cosine = std::clamp(glm::dot(v, f) / lengths, -1.0f, 1.0f);
  return std::acos(cosine) < glm::radians(45.0f);
}

void Player::FireWeapon() {
  if (engine::Time::time() <= wait || !weapon || shootPoints.empty()) return;
  // `shootPoint` and the muzzle list are public and can change between shots, so the index is
  // brought back into range before use.
  shootPoint = std::clamp(shootPoint, 0, static_cast<int32_t>(shootPoints.size()) - 1);
  const glm::vec3 muzzle = transform().TransformPoint(shootPoints[static_cast<size_t>(shootPoint)]);
  engine::SceneObject* shot = engine::Instantiate(*weapon, muzzle, transform().rotation());
  if (auto* fx = shootEffect.get()) {
    fx->transform().SetPosition(muzzle);
    fx->Play();
  }
  if (shot) {
    std::vector<engine::Collider2D*> shotColliders;
    shot->GetComponentsInChildren<engine::Collider2D>(shotColliders);
    // The shot appears at the ship's own muzzle, so each pair of shot and ship colliders is told
    // to ignore one another.
    for (engine::Collider2D* mine : shotColliders)
      for (const auto& c : colliders)
        if (c) engine::Physics2D::IgnoreCollision(*mine, *c.get());
  }
  shootPoint = (shootPoint + 1) % static_cast<int32_t>(shootPoints.size());
  wait = engine::Time::time() + kShotInterval;
  if (auto* body = rb.get()) body->AddForce(glm::vec2(transform().right()) * -kRecoil);
}

void Player::ThrustShip() {
  auto* body = rb.get();
  if (!body) return;
  const glm::vec2 m = Joystick::MoveAmount;
  // This is the sum of both axes, not the length: a full push to the right gives 2, a full
  // diagonal about 2.83.
  thrust = std::fabs(m.x) + std::fabs(m.y);
  // Kept as the ship has always worked: a pulse that stays low while the push holds steady.
  acceleration = thrust - acceleration;
  const glm::vec2 p(transform().position());
  // The negative factor drives the ship backwards along its nose.
  const float factor = acceleration <= 3.0f && thrust > 0.0f && FacingTarget(p + m) ? -kSpeedFactor : kSpeedFactor;
  const glm::vec2 target = glm::vec2(transform().right()) * thrust * factor;
  const float t = std::clamp(engine::Time::deltaTime(), 0.0f, 1.0f);
  // Closes part of the gap to the target velocity: a frame of 0.02 s covers 2 percent of it, so
  // the ship gathers and loses speed gradually.
  body->SetVelocity(body->velocity() + (target - body->velocity()) * t);
}

void Player::RotateShip() {
  auto* body = rb.get();
  if (!body) return;
  const float dt = engine::Time::deltaTime();
  body->SetAngularVelocity(body->angularVelocity() * (1.0f - std::clamp(dt * 5.0f, 0.0f, 1.0f)));
  const glm::vec2 m = Joystick::MoveAmount;
  // A resting stick keeps the present heading; `atan2` of zero would otherwise turn the ship
  // towards angle 0.
  if (m == glm::vec2(0.0f)) return;
  const glm::vec2 p(transform().position());
  // When backing off, the nose turns away from the stick so that the tail leads. A thrust above 2,
  // as in a full diagonal, turns the nose to the stick instead.
  const glm::vec2 heading = thrust <= 2.0f && FacingTarget(p + m) ? -m : m;
  const float desired = glm::degrees(std::atan2(heading.y, heading.x));
  // The shorter way round, by the slerp factor.
  const float current = body->rotation();
  // From 170 to -170 degrees the difference is -340, which the corrections below make +20.
  float delta = std::fmod(desired - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  body->SetRotation(current + delta * std::clamp(dt * thrust * 2.0f, 0.0f, 1.0f));
}

// Runs on entering and on staying in contact, so the impulses repeat while the touch lasts. Each
// grows with the distance from the contact to the ship's position.
void Player::Push(const engine::Collision2D& c) {
  auto* body = rb.get();
  if (!body) return;
  const glm::vec2 p(transform().position());
  for (const engine::ContactPoint2D& contact : c.contacts) body->AddForce(p - contact.point, engine::ForceMode2D::Impulse);
}
