#pragma once
// An aimed projectile that, where it strikes, becomes a blast wave growing to 64 units in two
// seconds: it eats a ring of cracks into planets, damages ships and obstacles and pushes bodies
// outwards. It respects a machine world's shield on whichever side of it the blast happens.
#include <string>
#include <tuple>

#include <glm/glm.hpp>

#include "engine/physics/Collider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "game/foundation/PhysicsPool.h"
#include "game/voxel/VoxelImage.h"
#include "game/weapons/TargetSnapshot.h"
#include "game/weapons/Weapon.h"

namespace Quillon::Weapons {

class AntiMatter : public Weapon {
 public:
  static constexpr float kBlastRadius = 64.0f;
  static constexpr float kShieldRadius = 82.0f;
  static constexpr float kGrowthPerSecond = 0.5f;
  static constexpr float kShipDamagePerSecond = 2000.0f;
  static constexpr float kObstacleDamagePerSecond = 500.0f;
  static constexpr float kPush = 20000.0f;
  static constexpr int kRingPoints = 48;

  float maxMagnitude = 300.0f;
  const VoxelImage* explosionCracks = nullptr;
  std::string blastSound;
  engine::Ref<engine::SceneObject> planetaryShield;
  engine::Ref<engine::Collider2D> _col;
  engine::Ref<engine::Renderer> sprite;  // hidden when the blast begins
  engine::Ref<engine::LineRenderer> shockRing;  // the wave front, drawn while the blast grows
  bool blast = false;
  glm::vec2 velocity{0.0f};
  VoxelImage amendedCracks;
  bool outsideShield = true;
  float distMin = 0.0f;
  float distMax = 0.0f;
  bool addForce = true;
  bool delayFrame = true;

  void Awake() override;
  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override;
  void Update() override;
  void LateUpdate() override;
  void OnWeaponCollisionEnter(engine::SceneObject& other, glm::vec2 contactPoint) override;
  void OnExitWeapon() override;

  void ShieldTexture();
  void Blast();
  int blastPasses() const { return blastPasses_; }

 private:
  bool SkippedByShield(const engine::SceneObject& o) const;
  void DrawShockRing();
  TargetSnapshot<std::tuple_size_v<decltype(Utilities::PhysicsPool::colliders2D)>> found_;
  int blastPasses_ = 0;
};

}  // namespace Quillon::Weapons
