#pragma once
#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

namespace Quillon::Weapons {

// The record of the tap ray: all zero when the ray hit nothing. Weapons use only its point.
struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  engine::Ref<engine::SceneObject> collider;
};

}  // namespace Quillon::Weapons
