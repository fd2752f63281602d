#pragma once
// Depth for scenery: an element follows the camera by `parallax` of its motion (far things seem
// to move less), turns slowly, and a beacon's light swells and fades.
#include <glm/glm.hpp>

#include "engine/core/Core.h"

class SceneryMotion : public engine::Behaviour {
 public:
  float parallax = 0.0f;     // 0: fixed in the world; 1: fixed on the screen
  float spin = 0.0f;         // degrees a second
  float blinkPeriod = 0.0f;  // seconds; 0: steady

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  glm::vec3 basePosition_{0.0f};
  glm::vec3 baseScale_{1.0f};
  float phase_ = 0.0f;
};
