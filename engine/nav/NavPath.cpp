#include "engine/nav/NavPath.h"

#include <cassert>

namespace engine {

void NavPath::Reset() {
  requestId = 0;
  status = PathStatus::Pending;
  start = goal = glm::vec2(0.0f);
  cells.clear();
  waypoints.clear();
  length = 0.0f;
  expanded = 0;
}

NavPath* NavPathPool::Claim() {
  if (free_.empty()) {
    all_.push_back(std::make_unique<NavPath>());
    free_.reserve(all_.size());
    NavPath* p = all_.back().get();
    // Room for a path across a large grid, so a longer path than any before does not grow
    // the vectors on the worker while a game is running.
    p->cells.reserve(kReservedCells);
    p->waypoints.reserve(kReservedWaypoints);
    return p;
  }
  NavPath* p = free_.back();
  free_.pop_back();
  return p;
}

void NavPathPool::Release(NavPath* path) {
  assert(path && free_.size() < all_.size() && "released a path that was not claimed from this pool");
  path->Reset();
  free_.push_back(path);
}

}  // namespace engine
