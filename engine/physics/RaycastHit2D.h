#pragma once
// One result of a ray, line or circle cast. A default record (no collider) means "no hit".
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

class SceneObject;
class Transform;

struct RaycastHit2D {
  Ref<Collider2D> collider;
  Ref<Rigidbody2D> rigidbody;  // the collider's attached body, empty for a static collider
  glm::vec2 point{0.0f};
  glm::vec2 normal{0.0f};
  glm::vec2 centroid{0.0f};  // centre of the cast circle at the hit (the point for rays)
  float distance = 0.0f;
  float fraction = 0.0f;  // distance / cast length

  explicit operator bool() const { return static_cast<bool>(collider); }
  SceneObject* sceneObject() const;
  Transform* transform() const;
};

}  // namespace engine
