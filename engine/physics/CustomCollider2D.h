#pragma once
// A collider whose shapes are a group of circles supplied and replaced as a whole (planet
// chunks rebuild theirs on every re-mesh). Replacing reuses the existing fixtures in place, so
// a rebuild of thousands of circles neither allocates nor disturbs the body's velocity; the
// body's mass properties and the bounds follow the new circles.
#include <span>
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class CustomCollider2D final : public Collider2D {
 public:
  struct Circle {
    glm::vec2 centre{0.0f};
    float radius = 0.0f;
  };
  void SetCircles(std::span<const Circle> circles);
  void ClearCustomShapes() { SetCircles({}); }
  const std::vector<Circle>& circles() const { return circles_; }
  int customShapeCount() const { return static_cast<int>(circles_.size()); }

 protected:
  void BuildShapes(ShapeSink& sink) const override;

 private:
  std::vector<Circle> circles_;
};

}  // namespace engine
