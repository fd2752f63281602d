/*
 * A placed charge waits for the detonate call or a touch; both go through OnUseWeapon, which tells
 * listeners, carves, spawns the effect and ends the weapon.
 */
#include "game/weapons/C4.h"

namespace Quillon::Weapons {

void C4::OnInitialiseWeapon(const RaycastHit& hit) {
  transform().SetEulerAngles(glm::vec3(0.0f, 0.0f, static_cast<float>(engine::Random::Range(0, 360))));
  transform().SetPosition(hit.point + glm::vec3(0.0f, 0.0f, -20.0f));
  isActive = true;
  if (!Data().instantiatedAudio.empty()) PlaySound(Data().instantiatedAudio, transform().position());
}

void C4::OnUseWeapon() {
  if (detonated_ || hasEnded()) return;
  // Set before the listeners and the carving run, so a call that comes back through them stops at
  // the check above.
  detonated_ = true;
  const glm::vec3 p = transform().position();
  if (onWeaponImpactE.HasListeners()) onWeaponImpactE.Raise(glm::vec3(p.x, p.y, 0.0f), Data().Radius);
  VoxelExplode(glm::vec2(p), true);
  SpawnEffect(Data().ImpactEffect, glm::vec3(p.x, p.y, 0.0f));
  OnExitWeapon();
}

void C4::OnWeaponCollisionEnter(engine::SceneObject& other, glm::vec2 contactPoint) {
  if (detonated_) return;
  Weapon::OnWeaponCollisionEnter(other, contactPoint);
  OnUseWeapon();
}

}  // namespace Quillon::Weapons
