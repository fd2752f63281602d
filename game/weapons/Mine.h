#pragma once
// A mine laid with a tap. Whatever touches it sets it off: it carves the planet within its
// radius, damages and pushes what lies within one and a half radii and stops every ship
// within three radii with a pulse. Laid inside a planet, it goes off at once.
#include "game/weapons/Weapon.h"

namespace Quillon::Weapons {

class Mine : public Weapon {
 public:
  static constexpr float kBlastReach = 1.5f;  // times Radius: damage and push
  static constexpr float kPulseReach = 3.0f;  // times Radius: ships stopped
  static constexpr float kPushScale = 200.0f;

  bool destroyed = false;

  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override;
  void OnExitWeapon() override;
  void OnWeaponCollisionEnter(engine::SceneObject& other, glm::vec2 contactPoint) override;
  void Explode();
  void EMP();
};

}  // namespace Quillon::Weapons
