#pragma once
// The result of a path request. A path is either Complete, with at least two waypoints
// (the start first, the goal last; start and goal in one cell give exactly those two), or
// it failed with no waypoints at all. Callers test ok() and never index an empty path.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/GridGraph.h"

namespace engine {

enum class PathStatus : uint8_t {
  Pending,
  Complete,
  // Start or goal outside the grid or blocked, or no way between them.
  NoPath,
};

class NavPath {
 public:
  uint64_t requestId = 0;
  PathStatus status = PathStatus::Pending;
  glm::vec2 start{0.0f, 0.0f};
  glm::vec2 goal{0.0f, 0.0f};
  std::vector<GridCell> cells;       // the grid path, start cell first
  std::vector<glm::vec2> waypoints;  // smoothed, in world units
  float length = 0.0f;               // of the grid path, in world units
  uint32_t expanded = 0;             // search nodes closed, for the overlay and benchmarks

  bool ok() const { return status == PathStatus::Complete; }
  // Keeps the vectors' memory for the next request.
  void Reset();
};

// Path objects are claimed for a request and released after delivery; once as many exist
// as are ever in flight at once, requests allocate nothing.
class NavPathPool {
 public:
  static constexpr size_t kReservedCells = 2048;
  static constexpr size_t kReservedWaypoints = 256;
  NavPath* Claim();
  void Release(NavPath* path);
  size_t created() const { return all_.size(); }
  size_t idle() const { return free_.size(); }

 private:
  std::vector<std::unique_ptr<NavPath>> all_;
  std::vector<NavPath*> free_;
};

}  // namespace engine
