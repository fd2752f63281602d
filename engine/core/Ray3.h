#pragma once
// A ray in 3D space: the camera builds one through a screen point, Physics3D casts it.
#include <glm/glm.hpp>

namespace engine {

struct Ray3 {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // need not be unit length; casts normalise it

  Ray3() = default;
  Ray3(const glm::vec3& o, const glm::vec3& d) : origin(o), direction(d) {}
  glm::vec3 GetPoint(float distance) const { return origin + glm::normalize(direction) * distance; }
};

}  // namespace engine
