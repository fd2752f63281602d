/*
 * Stores one group of circles or polygons, each setter clearing the other kind, and hands the
 * group to the sink moved by the collider's offset.
 */
#include "engine/physics/CustomCollider2D.h"

#include "engine/core/Capacity.h"

namespace engine {

void CustomCollider2D::SetCircles(std::span<const Circle> circles) {
  GrowWithHeadroom(circles_, circles.size());
  circles_.assign(circles.begin(), circles.end());
  polygons_.clear();
  // Called once both lists are final, because BuildShapes reads the two together.
  ShapesChanged();
}

void CustomCollider2D::SetPolygons(std::span<const Polygon> polygons) {
  GrowWithHeadroom(polygons_, polygons.size());
  polygons_.assign(polygons.begin(), polygons.end());
  circles_.clear();
  ShapesChanged();
}

void CustomCollider2D::ClearCustomShapes() {
  circles_.clear();
  polygons_.clear();
  ShapesChanged();
}

void CustomCollider2D::BuildShapes(ShapeSink& sink) const {
  sink.Reserve(circles_.size() + polygons_.size());
  for (const Circle& c : circles_) sink.AddCircle(c.centre + offset(), c.radius);
  glm::vec2 moved[8];
  for (const Polygon& p : polygons_) {
    // The upper bound also protects `moved`, which holds 8 points; a polygon with count 2 or 9
    // adds nothing.
    if (p.count < 3 || p.count > 8) continue;
    for (int i = 0; i < p.count; ++i) moved[i] = p.points[static_cast<size_t>(i)] + offset();
    sink.AddPolygon(std::span<const glm::vec2>(moved, static_cast<size_t>(p.count)));
  }
}

}  // namespace engine
