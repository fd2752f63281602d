#pragma once
// The path-following half of an AI ship: where it is heading and how far along its path it is.
// The ship's hull derives from it, so every AI ship answers the damage dispatch.
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/foundation/DamageReceivers.h"

namespace Quillon::AI {

class AIStartPath : public Damage::ShipHull {
 public:
  bool reachedEndOfPath = false;
  float nextWaypointDistance = 12.0f;
  int currentWaypoint = 0;
  bool isEnabled = false;
  float evasionAmount = 0.0f;  // kept in -200..200
  engine::Ref<engine::Rigidbody2D> rb;
  glm::vec2 target{0.0f};
  std::vector<glm::vec3> path;
  float lastRepath = -std::numeric_limits<float>::infinity();
  float lastPathIsClearCheck = 0.0f;
  glm::vec2 heading{0.0f};

  virtual bool IsPathClear() { return true; }

 protected:
  void Awake() override { rb = GetComponent<engine::Rigidbody2D>(); }
};

}  // namespace Quillon::AI
