/*
 * Stores a box as centre and half-size, so min and max are derived on demand. FromMinMax needs lo
 * <= hi on both axes, since Contains rejects every point when an extent is negative.
 */
#pragma once
// An axis-aligned box in the plane: what a collider covers in world space.
#include <glm/glm.hpp>

namespace engine {

struct Bounds2D {
  glm::vec2 centre{0.0f};
  glm::vec2 extents{0.0f};

  static Bounds2D FromMinMax(const glm::vec2& lo, const glm::vec2& hi) {
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  glm::vec2 min() const { return centre - extents; }
  glm::vec2 max() const { return centre + extents; }
  glm::vec2 size() const { return extents * 2.0f; }
  bool Contains(const glm::vec2& p) const {
    const glm::vec2 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
  }
  bool Intersects(const Bounds2D& o) const {
    const glm::vec2 d = glm::abs(centre - o.centre);
    const glm::vec2 e = extents + o.extents;
    // Touching counts: centres 3 apart with half-widths 1 and 2 pass.
    return d.x <= e.x && d.y <= e.y;
  }
};

}  // namespace engine
