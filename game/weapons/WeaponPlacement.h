#pragma once
// The placement arithmetic shared by weapons and the weapon controller: aiming from the
// player's drag, the walk out of obstacles, and the inside-a-planet test.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace Quillon::Weapons {

// How far beyond the visible area aimed weapons start, in world units.
inline constexpr float kAimDistanceMargin = 50.0f;
// Longest walk out of obstacles before giving up.
inline constexpr int kMaxObstacleSteps = 200;

// A point outside the view on the far side of the drag's start, opposite to the drag.
glm::vec2 AimPosition(glm::vec2 startArrow, glm::vec2 endArrow, float cameraSize);
// Launch direction and scale from `position` towards the drag's end (not normalised): a
// weapon at the aim point gets length 1 + drag length / d, so a longer drag throws faster.
glm::vec2 AimVector(glm::vec2 position, glm::vec2 endArrow, float cameraSize);

struct ObstacleWalk {
  glm::vec3 position{0.0f};
  int steps = 0;
  bool free = false;  // false: gave up (bad step or too many steps); position is the last tried
};

// Steps `position` back against `facing` by `step` while `blocked(position)` holds.
template <class Blocked>
ObstacleWalk WalkOutOfObstacles(glm::vec3 position, glm::vec3 facing, float step, Blocked&& blocked,
                                int maxSteps = kMaxObstacleSteps) {
  ObstacleWalk walk{position, 0, false};
  // A zero or negative step (a hull with empty bounds) would never get anywhere.
  if (!(step > 0.0f)) {
    walk.free = !blocked(position);
    return walk;
  }
  while (blocked(walk.position)) {
    if (walk.steps >= maxSteps) return walk;
    walk.position = walk.position - facing * step;
    ++walk.steps;
  }
  walk.free = true;
  return walk;
}

// The four-ray inside test. `volume` keeps the chunk found by the last successful test and is
// cleared on failure. `strict` picks density > 0.5 over >= 0.5.
bool InVoxelVolumeTest(glm::vec3 position, uint32_t voxelMask, engine::Ref<engine::SceneObject>& volume,
                       float densityRange, bool strict);
// One ray of that test: true when it hits a chunk and that chunk is (or becomes) `volume`.
bool CheckRaycastVoxelTest(glm::vec2 direction, glm::vec3 position, uint32_t voxelMask,
                           engine::Ref<engine::SceneObject>& volume);

}  // namespace Quillon::Weapons
