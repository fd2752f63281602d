#pragma once
// A rock of the play area with health: weapons and fast collisions wear it down, and at 0 it
// bursts (its destroyed effect carries the fragments) with a sound.
#include <string>

#include "game/playarea/DestroyableObstacle.h"

class Asteroid : public DestroyableObstacle {
 public:
  // Collisions slower than this leave the rock alone.
  static constexpr float kDamageSpeed = 10.0f;
  static constexpr float kMinimumContactDamage = 0.05f;

  std::string explodeSound;  // sound name; empty: silent
  const engine::Template* destroyedEffect = nullptr;
  float Health = 10.0f;

  void DamageObject(float damage) override;
  void Destroy() override;
  bool destroyed() const { return destroyed_; }

  // Damage from a collision at relative speed `speed`: none below kDamageSpeed, a weapon's
  // intensity when a weapon hit (`weaponIntensity` not null), else speed × frame time × 2.
  static float ContactDamage(float speed, float frameTime, const float* weaponIntensity);

 protected:
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  // Hits after the one that destroyed the rock (the same frame, before the deferred destroy)
  // must not burst it again.
  bool destroyed_ = false;
};
