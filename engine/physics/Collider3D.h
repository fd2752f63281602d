#pragma once
// 3D colliders for the tap ray: the play field's box or plane that a ray from the camera
// through the pointer hits. Only active, enabled colliders are seen by Physics3D.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ray3.h"

namespace engine {

class Collider3D : public Component {
 public:
  ~Collider3D() override;
  // Nearest entry of the ray (unit direction) within maxDistance: distance and world normal.
  virtual bool IntersectRay(const Ray3& unitRay, float maxDistance, float& distance, glm::vec3& normal) const = 0;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  Collider3D() = default;
};

// A box of `size` around `centre`, in the object's local space (its rotation and scale apply).
class BoxCollider3D final : public Collider3D {
 public:
  glm::vec3 centre{0.0f};
  glm::vec3 size{1.0f};
  bool IntersectRay(const Ray3& unitRay, float maxDistance, float& distance, glm::vec3& normal) const override;
};

// An unbounded plane through the object's origin. Hit from either side; the reported normal
// faces the ray. The default faces a camera looking down +z at the play field.
class PlaneCollider3D final : public Collider3D {
 public:
  glm::vec3 normal{0.0f, 0.0f, -1.0f};  // object-local
  bool IntersectRay(const Ray3& unitRay, float maxDistance, float& distance, glm::vec3& normal) const override;
};

}  // namespace engine
