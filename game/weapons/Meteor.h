#pragma once
// An aimed rock: flies in from beyond the view along the player's drag, carves what it hits,
// and breaks into two chunks when it meets something heavier than itself.
#include <glm/glm.hpp>

#include "game/weapons/Weapon.h"

namespace Quillon::Weapons {

class Meteor : public Weapon {
 public:
  const engine::Template* trail = nullptr;   // made at launch, as a child
  const engine::Template* chunks = nullptr;  // released twice on impact; empty for chunks
  engine::Ref<engine::SceneObject> currentTrail;
  glm::vec2 velocity{0.0f};  // body velocity at the end of the last frame

  // Seconds a detached trail lingers before it is removed.
  static constexpr float kTrailFade = 3.0f;

  void Awake() override;
  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override;
  void OnExitWeapon() override;
  void Update() override;
  void LateUpdate() override;
  void OnWeaponCollisionEnter(engine::SceneObject& other, glm::vec2 contactPoint) override;
};

}  // namespace Quillon::Weapons
