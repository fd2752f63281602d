#include "engine/physics/EdgeCollider2D.h"

namespace engine {

void EdgeCollider2D::SetPoints(std::span<const glm::vec2> points) {
  points_.assign(points.begin(), points.end());
  ShapesChanged();
}

void EdgeCollider2D::BuildShapes(ShapeSink& sink) const {
  // Two-sided segments rather than a Box2D chain: chains are one-sided in this Box2D.
  sink.Reserve(points_.size());
  for (size_t i = 1; i < points_.size(); ++i) sink.AddEdge(points_[i - 1] + offset(), points_[i] + offset());
}

}  // namespace engine
