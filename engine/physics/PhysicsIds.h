#pragma once
// Typed ids of the physics world's records. A component keeps only its id; the world owns what
// Box2D made for it. Generations are never reused (not even by a later world), so an id kept
// past its record reads as empty.
#include <cstdint>

namespace engine {

template <class Tag>
struct PhysicsId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: no record

  bool empty() const { return generation == 0; }
  explicit operator bool() const { return generation != 0; }
  bool operator==(const PhysicsId&) const = default;
};

using BodyId = PhysicsId<struct BodyIdTag>;
using ColliderId = PhysicsId<struct ColliderIdTag>;
using JointId = PhysicsId<struct JointIdTag>;

}  // namespace engine
