#pragma once
// Base of the play area's obstacles that can be destroyed (asteroids, gates, the machine
// world's generator): what the weapons and the collision dispatch damage.
#include "game/foundation/DamageReceivers.h"

class DestroyableObstacle : public Quillon::Damage::Obstacle {
 public:
  virtual void Destroy() {}
  void DamageObject(float damage) override { (void)damage; }
};
