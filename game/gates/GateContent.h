#pragma once
// The gate and what a destroyed one leaves, built once.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"

namespace Quillon::Gates {

inline constexpr float kPortalRadius = 7.0f;
// Leaving ships fly to this point in front of the portal before they go in.
inline constexpr float kApproachDistance = 14.0f;

const engine::Template& GateTemplate();
const engine::Template& BrokenGateTemplate();

struct GateSetup {
  std::vector<glm::vec3> gates;  // x, y, degrees: the portal faces along its rotated +x
  bool battleship = false;
  glm::vec2 battleshipTimer{10.0f, 45.0f};
  std::vector<glm::vec3> battleshipStart;
};

// A gate manager under `parent` with its gates, in the order given.
engine::SceneObject* BuildGates(engine::SceneObject& parent, const GateSetup& setup);

}  // namespace Quillon::Gates
