#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"

// Holds a copy of the outline of the polygon collider on the same object, for configuration tools.
class PolygonPointsGenerator : public engine::Behaviour {
 public:
  std::vector<glm::vec2> points;

 protected:
  void Awake() override;
};
