/*
 * Emits one circle at the collider's offset and reports radius changes as shape changes.
 */
#include "engine/physics/CircleCollider2D.h"

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  ShapesChanged();
}

void CircleCollider2D::BuildShapes(ShapeSink& sink) const { sink.AddCircle(offset(), radius_); }

}  // namespace engine
