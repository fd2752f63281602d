#pragma once
// A collider whose shapes are a group of circles or convex polygons supplied and replaced as a
// whole (planet chunks rebuild theirs on every re-mesh). Replacing keeps the fixtures whose
// shapes are unchanged and reuses the others in place, so a rebuild of thousands of shapes
// neither allocates nor disturbs the body's velocity; the body's mass properties and the
// bounds follow the new shapes.
#include <array>
#include <cstdint>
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
  // Convex, 3 to 8 vertices in either winding; others are dropped when the fixtures are made.
  struct Polygon {
    std::array<glm::vec2, 8> points{};
    int count = 0;
  };
  // Each replaces every shape of the collider.
  void SetCircles(std::span<const Circle> circles);
  void SetPolygons(std::span<const Polygon> polygons);
  void ClearCustomShapes();
  const std::vector<Circle>& circles() const { return circles_; }
  const std::vector<Polygon>& polygons() const { return polygons_; }
  int customShapeCount() const { return static_cast<int>(circles_.size() + polygons_.size()); }

 protected:
  void BuildShapes(ShapeSink& sink) const override;

 private:
  std::vector<Circle> circles_;
  std::vector<Polygon> polygons_;
};

}  // namespace engine
