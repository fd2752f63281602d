#pragma once
// The 3D ray cast used for taps: nearest hit among the active 3D colliders.
#include <limits>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/Collider3D.h"
#include "engine/core/Ray3.h"

namespace engine {

class Collider3D;
class SceneObject;

// All zero (and no collider) on a miss.
struct RaycastHit3D {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Ref<Collider3D> collider;
  explicit operator bool() const { return static_cast<bool>(collider); }
  SceneObject* sceneObject() const;
};

class Physics3D {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static bool Raycast(const Ray3& ray, RaycastHit3D& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = DefaultRaycastLayers);

  // Called by the colliders' hooks: only active, enabled colliders are on the list.
  static void Register(Collider3D& c);
  static void Unregister(Collider3D& c);
};

}  // namespace engine
