#pragma once
// A large chunk's footprint on the navigation grid: when the chunk's collider moves, turns,
// or is switched on or off, the cells under its old and new boxes are sampled again.
// Checks are paced in real time (they go on while the game is slowed) and held back while
// earlier requests are pending or the grid is being scanned.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"
#include "game/foundation/GridObstacle.h"

namespace Quillon::AI {

// A box in 3D (centre, extents): the collider's plane box, deep along z so that it cuts the
// grid's plane whatever the grid's depth.
struct ObstacleBox {
  glm::vec3 centre{0.0f};
  glm::vec3 extents{0.0f};
  glm::vec3 min() const { return centre - extents; }
  glm::vec3 max() const { return centre + extents; }
};

class LocalisedGridObstacle : public Quillon::Utilities::GridObstacle {
 public:
  static constexpr float boxDepthExtent = 10000.0f;

  bool scanSurroundingNodes = false;  // reserved
  float nodeScanTime = 0.2f;          // seconds of real time between two checks
  float updateError = 1.0f;           // movement below this does not update the grid
  engine::Ref<engine::Collider2D> thisCollider;
  ObstacleBox prevBounds;
  glm::quat prevRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool prevEnabled = false;
  float lastCheckTime = -9999.0f;
  std::vector<uint64_t> pendingGraphUpdates;  // ids from the kit, oldest first

  void Awake() override;
  void OnDisable() override;
  void ScanNodes() override;
  void DoUpdateGraphs();

  static float BoundsVolume(const ObstacleBox& box);
  ObstacleBox bounds() const;
  bool colliderEnabled() const;

 private:
  void Send(const ObstacleBox& box);
};

}  // namespace Quillon::AI
