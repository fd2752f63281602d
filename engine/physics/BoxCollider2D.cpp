/*
 * Turns the box size into one four-corner polygon around the offset.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

void BoxCollider2D::SetSize(const glm::vec2& size) {
  size_ = size;
  ShapesChanged();
}

void BoxCollider2D::BuildShapes(ShapeSink& sink) const {
  // Taking abs keeps the corners counter-clockwise even when a size component is negative.
  const glm::vec2 h = glm::abs(size_) * 0.5f;
  const glm::vec2 o = offset();
  const glm::vec2 corners[4] = {o + glm::vec2(-h.x, -h.y), o + glm::vec2(h.x, -h.y), o + glm::vec2(h.x, h.y),
                                o + glm::vec2(-h.x, h.y)};
  sink.AddPolygon(corners);
}

}  // namespace engine
