#pragma once
// Shared result buffers of the non-allocating 2D physics queries that weapons, ships and chunks
// run every frame. Read only the first n entries, n being the query's count, and finish
// reading before the next query into the same buffer. Main thread only.
#include <algorithm>
#include <array>
#include <span>

#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RaycastHit2D.h"

namespace Quillon::Utilities {

struct PhysicsPool {
  static inline std::array<engine::Collider2D*, 1> singleCollider2D{};
  static inline std::array<engine::Collider2D*, 100> colliders2D{};
  static inline std::array<engine::RaycastHit2D, 100> RaycastHit2D{};
};

// A caller's own copy of a query's results, taken before anything is dispatched. Damage, an
// ended weapon or a blast can run another query into the same shared buffer while the caller's
// loop is still going; a copy keeps that loop on its own results. The entries are handles, so a
// collider destroyed meanwhile reads as empty. Lives on the stack: nothing is allocated.
template <size_t N = 100>
class ColliderSnapshot {
 public:
  ColliderSnapshot(std::span<engine::Collider2D* const> buffer, int count) {
    const size_t n = count > 0 ? std::min(static_cast<size_t>(count), std::min(buffer.size(), N)) : 0;
    for (size_t i = 0; i < n; ++i) entries_[i] = buffer[i];
    count_ = n;
  }
  size_t size() const { return count_; }
  // Null once the collider is gone.
  engine::Collider2D* operator[](size_t i) const { return i < count_ ? entries_[i].get() : nullptr; }

 private:
  std::array<engine::Ref<engine::Collider2D>, N> entries_{};
  size_t count_ = 0;
};

}  // namespace Quillon::Utilities
