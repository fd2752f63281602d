/*
 * Turns collisions into wear on a rock and bursts it once. OnCollisionEnter2D finds the speed and
 * any weapon, ContactDamage turns them into an amount, and DamageObject subtracts it and calls
 * Destroy when Health runs out.
 */
#include "game/playarea/Asteroid.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/AudioController.h"
#include "game/weapons/Weapon.h"

float Asteroid::ContactDamage(float speed, float frameTime, const float* weaponIntensity) {
  // Written negated so that a NaN speed also gives no damage.
  if (!(speed >= kDamageSpeed)) return 0.0f;
  if (weaponIntensity) return *weaponIntensity;
  // Speed 20 over a 0.016 s frame gives 0.64; speed 10 over 0.002 s gives 0.04, raised to 0.05.
  return std::max(frameTime * speed * 2.0f, kMinimumContactDamage);
}

void Asteroid::DamageObject(float damage) {
  if (destroyed_ || !std::isfinite(damage)) return;
  Health -= damage;
  if (Health <= 0.0f) Destroy();
}

void Asteroid::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // The rock goes at the end of the frame; its fragments, made now where it is, must not meet it.
  if (auto* rb = GetComponent<engine::Rigidbody2D>()) rb->SetSimulated(false);
  const glm::vec3 p = transform().position();
  if (destroyedEffect) engine::Instantiate(*destroyedEffect, p, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (!explodeSound.empty()) Quillon::Audio::AudioController::RequestSound3D(explodeSound, p);
  engine::Destroy(&sceneObject());
}

void Asteroid::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.collider) return;
  const glm::vec2 rv = collision.relativeVelocity;
  const float speed = std::sqrt(rv.x * rv.x + rv.y * rv.y);
  const Quillon::Weapons::Weapon* w = Quillon::Weapons::Weapon::Get(&collision.sceneObject());
  // The weapon may sit on the rigidbody's object instead of the one that touched.
  if (!w && collision.rigidbody) w = Quillon::Weapons::Weapon::Get(&collision.rigidbody->sceneObject());
  // A weapon without data counts as intensity 0, so it does no damage instead of falling back to
  // the speed formula.
  const float intensity = w && w->data ? w->data->Intensity : 0.0f;
  const float damage = ContactDamage(speed, engine::Time::deltaTime(), w ? &intensity : nullptr);
  if (damage > 0.0f) DamageObject(damage);
}
