#pragma once
// An aimed orb that passes through bodies: it carves a tunnel through every planet it crosses,
// hits and stops ships with a pulse, and ends the weapons it meets.
#include "game/weapons/Weapon.h"

namespace Quillon::Weapons {

class Energy_Orb : public Weapon {
 public:
  // Seconds between two impact effects while carving; the carve itself runs every step.
  static constexpr float kCarveEffectInterval = 0.1f;
  // Longest flight once live, for a scene whose border is missing or was never crossed again.
  static constexpr float kMaxLiveSeconds = 15.0f;

  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerStay2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void StartRemoval();
  bool removalStarted_ = false;
  bool stayCarved_ = false;  // a contact carved during the last step
  float liveTime_ = 0.0f;
  float lastCarveEffect_ = -1.0f;
};

}  // namespace Quillon::Weapons
