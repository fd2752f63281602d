#pragma once
// A remote charge: placed with taps, set off by the detonate button (newest first) or by
// anything that touches it, whichever comes first, once.
#include "game/weapons/Weapon.h"

namespace Quillon::Weapons {

class C4 : public Weapon {
 public:
  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override;
  void OnWeaponCollisionEnter(engine::SceneObject& other, glm::vec2 contactPoint) override;
  bool detonated() const { return detonated_; }

 private:
  // Touched and detonated in the same frame, the charge still goes off only once.
  bool detonated_ = false;
};

}  // namespace Quillon::Weapons
