#pragma once
// Shared result buffers of the non-allocating 2D physics queries that weapons, ships and chunks
// run every frame. Read only the first n entries, n being the query's count, and finish
// reading before the next query into the same buffer. Main thread only.
#include <array>

#include "engine/physics/Collider2D.h"
#include "engine/physics/RaycastHit2D.h"

namespace Quillon::Utilities {

struct PhysicsPool {
  static inline std::array<engine::Collider2D*, 1> singleCollider2D{};
  static inline std::array<engine::Collider2D*, 100> colliders2D{};
  static inline std::array<engine::RaycastHit2D, 100> RaycastHit2D{};
};

}  // namespace Quillon::Utilities
