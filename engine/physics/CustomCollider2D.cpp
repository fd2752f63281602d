#include "engine/physics/CustomCollider2D.h"

namespace engine {

void CustomCollider2D::SetCircles(std::span<const Circle> circles) {
  circles_.assign(circles.begin(), circles.end());
  ShapesChanged();
}

void CustomCollider2D::BuildShapes(ShapeSink& sink) const {
  sink.Reserve(circles_.size());
  for (const Circle& c : circles_) sink.AddCircle(c.centre + offset(), c.radius);
}

}  // namespace engine
