#pragma once
// Bounds on an impact where it enters a body. Past them nothing changes in play (an intensity
// of 1000 already clears every point it reaches), while an infinite or huge value turns
// densities infinite and stalls the physics.
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

inline constexpr float kMaxImpactIntensity = 1000.0f;
inline constexpr float kMaxImpactRange = 10000.0f;        // world units
inline constexpr float kMaxImpactCoordinate = 1.0e6f;     // world units from the origin

inline bool IsFiniteImpact(const glm::vec3& position, float range, float intensity) {
  return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) &&
         std::isfinite(range) && std::isfinite(intensity);
}

// False when the impact cannot be played (a coordinate or value that is not finite); otherwise
// clamps it into the bounds. Impacts remove material: a negative intensity would add it.
inline bool ClampImpact(glm::vec3& position, float& range, float& intensity) {
  if (!IsFiniteImpact(position, range, intensity)) return false;
  position = glm::clamp(position, glm::vec3(-kMaxImpactCoordinate), glm::vec3(kMaxImpactCoordinate));
  range = std::clamp(range, 0.0f, kMaxImpactRange);
  intensity = std::clamp(intensity, 0.0f, kMaxImpactIntensity);
  return true;
}
