#pragma once
// What an AI ship does with its body: it runs its state, steers at its target or along its
// path, decides whether it may shoot, fires bursts of pooled shots, and flies by the stick
// while the player has taken it over. One per ship, beside the Ship it drives; it is the
// StateController the ship actions and decisions are handed.
#include <array>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/ai/ShipState.h"

namespace engine {
class NavPath;
}

namespace Quillon::Weapons {
class Weapon;
}

namespace Quillon::AI {

class Ship;
struct ShipData;
class StateGraph;

// What every ship did, for reports and benchmarks.
struct ShipCounters {
  uint64_t shots = 0, pathRequests = 0, pathsDelivered = 0, emptyPaths = 0, shotsRefused = 0;
};

class ShipBrain : public engine::Behaviour, public StateController {
 public:
  static constexpr float kAlertPeriod = 10.0f;
  static constexpr float kSweepPeriod = 2.0f;
  static constexpr float kDestinationPeriod = 10.0f;
  static constexpr float kEmpSpin = 20.0f;
  static constexpr float kReverseStick = 1.9f;
  static constexpr float kProbeRadius = 0.2f;
  static constexpr size_t kLiveShots = 16;
  // A destination that moved less than this (a cell of the grid) keeps its path.
  static constexpr float kStaleGoalDistance = 2.0f;
  // Seconds after which an undelivered path request counts as lost.
  static constexpr float kPathRequestPatience = 2.0f;

  static inline ShipCounters counters;

  engine::Ref<Ship> ship;
  // Null: the shipped graph.
  const StateGraph* graph = nullptr;

  // Plugs the ship actions and decisions into StateKinds::Ships(); idempotent.
  static void PlugShipKinds();
  static const StateGraph* ShippedGraph();
  static ShipBrain* Of(StateController& controller) { return dynamic_cast<ShipBrain*>(&controller); }

  // --- movement and paths -------------------------------------------------------------------
  void NavigatePath();
  void StartPath();
  void GetNewTargetPosition();
  void OnPathComplete(const engine::NavPath& path);
  void Move();
  // Cruise along the nose, or back away while reversing.
  void Thrust();
  bool IsPathClear();
  // Whether the held path no longer serves: none, a new destination, or it ran out early.
  bool PathIsStale() const;
  bool hasPath() const { return pathCount_ > 0; }
  bool pathRequesterOn() const { return requesterOn_; }

  // --- targeting and firing -------------------------------------------------------------------
  void CheckCanShoot();
  bool ShouldShoot(bool& hasDirectLineOfSightToTarget);
  bool IsTargetWithinFiringRange() const;
  bool CheckAngleBeforeFiring() const;
  bool HasDirectLineOfSight();
  // What a ship's data fires: its weapon template, or the ship shot its `fireObject` names.
  static const engine::Template* ShotTemplate(const ShipData& data);
  // The ship shots by name (`AILaser`, `AIMissile`); null for any other.
  static const engine::Template* ShotTemplateNamed(const std::string& name);
  // False when no shot left (timers, no muzzles, a content error).
  bool FireWeapon();
  // Ends every shot still riding on the ship (beams): a ship going back to its pool must not
  // take live weapons with it.
  void RecallShots();

  // --- sensing and evasion (the actions and decisions) ------------------------------------------
  bool SensorPing();
  bool Look();
  bool CheckAvoidObstaclesColliders(uint32_t mask);
  bool UpdateAvoidanceDirection(uint32_t mask);
  void Evade(uint32_t mask);
  // The evade action's easing of its biases when nothing is ahead.
  void RelaxAvoidance();
  void Chase();
  void Retreat();
  bool IsReadyToReEngage();

  // --- piloted --------------------------------------------------------------------------------
  bool piloted() const;
  void OverridenMove();
  bool FacingTarget(glm::vec3 target) const;
  bool IsThrustReverse() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  bool DoCast(glm::vec2 direction, uint32_t mask, int& hits);
  std::array<glm::vec2, 64> path_{};
  int pathCount_ = 0;
  bool requesterOn_ = true;
  uint64_t pendingRequest_ = 0;
  glm::vec2 requestedGoal_{0.0f};
  float nextPathTest_ = 0.0f;
  float nextDestinationAt_ = 0.0f;
  bool needsStart_ = true;
  bool evadedThisFrame_ = false;
  std::array<engine::Ref<Weapons::Weapon>, kLiveShots> shots_{};
  size_t nextShot_ = 0;
};

}  // namespace Quillon::AI
