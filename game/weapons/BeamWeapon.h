#pragma once
// A short-lived beam: a laser shot or a lightning bolt that ships, turrets and the vortex take
// from the pools and fire. For `visibleTime` it draws a line from its muzzle to whatever it
// hits and damages that every frame, `Intensity` a second. It never hits its firer.
#include <glm/glm.hpp>

#include "engine/render/LineRenderer.h"
#include "game/weapons/Weapon.h"

namespace Quillon::Weapons {

class BeamWeapon : public Weapon {
 public:
  static constexpr float kRayLength = 100.0f;
  // A beam that meets nothing tapers off this far along its facing.
  static constexpr float kMissLength = 80.0f;
  // More points than a bolt of the ray's length needs, so a firer far from its beam cannot
  // make a line of thousands.
  static constexpr int kMaxLinePoints = 64;

  engine::Ref<engine::LineRenderer> lineRenderer;
  float visibleTime = 0.3f;
  float distortion = 0.0f;  // sideways jitter of the inner points; 0: a straight line
  float defaultWidth = 0.0f;
  float timeVisible = 0.0f;
  int shieldLayer = 0;
  int parentLayer = 0;

  void Awake() override;
  void OnInitialiseWeapon(const RaycastHit&) override {}
  void OnUseWeapon() override {}
  void Fire() override;
  void OnExitWeapon() override;
  void Update() override;

  void ActivateBeam();
  // Hides the firer (and its shield, when it has one) from the beam's ray, and shows them again.
  void HideParentRaycast();
  void ShowParentRaycast();
  void DamageTarget(engine::SceneObject& objectHit, glm::vec2 pointHit);

  // How many points the line of a bolt gets for `halfLength` (half the firer's distance to
  // the end point): its whole part, at least 2, at most kMaxLinePoints.
  static int LinePointCount(float halfLength);
  bool ended() const { return ended_; }

 private:
  void DrawLine(glm::vec2 end, bool hit);

  bool ended_ = true;  // until fired
  bool hidden_ = false;
};

}  // namespace Quillon::Weapons
