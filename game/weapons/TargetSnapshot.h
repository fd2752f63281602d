#pragma once
// The objects a query found, copied out of the shared query buffer before anything is done to
// them. Ending a weapon found by a query can set off another query (a mine going off inside a
// black hole) that refills the same buffer; a loop over the buffer itself would then go on
// over the other query's results. Handles, because what is done to one object may destroy
// another of the list; each object once, however many of its colliders were found.
#include <array>
#include <span>

#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"

namespace Quillon::Weapons {

template <size_t Capacity>
class TargetSnapshot {
 public:
  void CopyFrom(std::span<engine::Collider2D* const> found, int n) {
    const size_t previous = count_;
    count_ = 0;
    const size_t limit = std::min(static_cast<size_t>(std::max(n, 0)), found.size());
    for (size_t i = 0; i < limit && count_ < Capacity; ++i) {
      engine::Collider2D* c = found[i];
      if (!c) continue;
      engine::SceneObject* o = &c->sceneObject();
      bool seen = false;
      for (size_t j = 0; j < count_ && !seen; ++j) seen = objects_[j].get() == o;
      if (!seen) objects_[count_++] = o;
    }
    for (size_t j = count_; j < previous; ++j) objects_[j].Reset();
  }
  size_t size() const { return count_; }
  // Null once the object has been destroyed since the copy.
  engine::SceneObject* operator[](size_t i) const {
    engine::SceneObject* o = objects_[i].get();
    return o && !o->pendingDestroy() ? o : nullptr;
  }

 private:
  std::array<engine::Ref<engine::SceneObject>, Capacity> objects_{};
  size_t count_ = 0;
};

}  // namespace Quillon::Weapons
