#pragma once
// Picks random destinations for a ship inside the border disc: at least 5 units from any
// collider on the unflyable layers and not inside a planet.
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"

namespace Quillon::AI {

class FindNewRandomTarget : public engine::Behaviour {
 public:
  // A play area with no free point left (a planet filling the disc) must not hang the game:
  // after this many draws the last destination is kept (or the ship's own position).
  static constexpr int maxDraws = 32;
  static constexpr float clearance = 5.0f;

  uint32_t unflyableLayerMask = 0;
  uint32_t voxelLayer = 0;
  float borderSize = 250.0f;
  std::array<engine::Collider2D*, 5> detectedColliders{};  // read at once, never kept
  glm::vec2 position{0.0f, 0.0f};

  glm::vec2 ObtainNewTargetPosition();
  glm::vec2 TryAvailableTarget() const;
  int NumOfObjectsInArea(glm::vec2 newPosition);
  bool InVoxelVolume(glm::vec2 target) const;

  bool hasDestination() const { return hasDestination_; }

 private:
  bool CheckRaycastVoxel(glm::vec2 target, glm::vec2 direction) const;
  bool CheckRaycastUp(glm::vec2 target) const { return CheckRaycastVoxel(target, {0.0f, 1.0f}); }
  bool CheckRaycastDown(glm::vec2 target) const { return CheckRaycastVoxel(target, {0.0f, -1.0f}); }
  bool CheckRaycastLeft(glm::vec2 target) const { return CheckRaycastVoxel(target, {-1.0f, 0.0f}); }
  bool CheckRaycastRight(glm::vec2 target) const { return CheckRaycastVoxel(target, {1.0f, 0.0f}); }

  bool hasDestination_ = false;
  bool loggedNoFreePoint_ = false;
};

}  // namespace Quillon::AI
