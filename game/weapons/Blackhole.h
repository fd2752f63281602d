#pragma once
// Sits where it was placed and, for `Duration` seconds, pulls every body around it inwards
// while it damages ships, obstacles and the machine world's shield near its centre, ends
// weapons that come close and slowly eats the planet under it.
#include <tuple>

#include <glm/glm.hpp>

#include "game/foundation/PhysicsPool.h"
#include "game/weapons/TargetSnapshot.h"
#include "game/weapons/Weapon.h"

namespace Quillon::Weapons {

class Blackhole : public Weapon {
 public:
  static constexpr float kPullInterval = 0.2f;
  static constexpr float kPullReach = 1.5f;  // × Radius
  static constexpr float kSwirlScale = 4.0f;
  static constexpr float kShipDamage = 10.0f;
  static constexpr float kBattleshipDamage = 100.0f;
  static constexpr float kPlanetaryShieldDamage = 50.0f;
  static constexpr float kPlayerDamage = 10.0f;
  static constexpr float kObstacleDamage = 15.0f;

  engine::Ref<engine::SceneObject> vortexEffect;
  uint32_t layersToOverlap = 0;
  float vortexSize = 0.0f;
  float length = 0.0f;
  float blackholePullForce = 1500.0f;
  static inline const engine::WaitForSeconds forSeconds{kPullInterval};
  static inline const engine::WaitForSeconds oneSecond{1.0f};

  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override;
  void OnExitWeapon() override;
  void Update() override;
  void PullObjectsTowardsBlackhole();

  // The share of the full damage at distance `d` from the centre of a pull circle of
  // `reach`: 1 at the centre, 0 at the edge and beyond.
  static float FallOff(float d, float reach);
  int pullSteps() const { return pullSteps_; }

 private:
  engine::Routine BlackholeEffect();
  TargetSnapshot<std::tuple_size_v<decltype(Utilities::PhysicsPool::colliders2D)>> found_;
  int pullSteps_ = 0;
  bool ended_ = false;
};

}  // namespace Quillon::Weapons
