/*
 * Holds a box size, a unit square by default, and emits it as one polygon.
 */
#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
 public:
  glm::vec2 size() const { return size_; }
  void SetSize(const glm::vec2& size);

 protected:
  void BuildShapes(ShapeSink& sink) const override;

 private:
  glm::vec2 size_{1.0f, 1.0f};
};

}  // namespace engine
