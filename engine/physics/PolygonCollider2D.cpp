/*
 * Keeps a list of outlines and a derived cache of convex pieces, and hands the pieces to the
 * physics world as polygons. An edit changes paths_, rebuilds the whole cache through Decompose
 * and then calls ShapesChanged, in that order, so the pieces are current when the change is
 * announced. BuildShapes only reads the cache and adds the offset.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/ConvexDecomposition.h"

namespace engine {

PolygonCollider2D::PolygonCollider2D() {
  paths_.push_back({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
  Decompose();
}

void PolygonCollider2D::SetPoints(std::span<const glm::vec2> points) { SetPath(0, points); }

void PolygonCollider2D::SetPathCount(int count) {
  // At least one path remains, because points() returns paths_.front(): a count of 0 or -3 gives
  // 1.
  paths_.resize(static_cast<size_t>(std::max(count, 1)));
  Decompose();
  ShapesChanged();
}

void PolygonCollider2D::SetPath(int index, std::span<const glm::vec2> points) {
  if (index < 0) return;
  if (static_cast<size_t>(index) >= paths_.size()) paths_.resize(static_cast<size_t>(index) + 1);
  paths_[static_cast<size_t>(index)].assign(points.begin(), points.end());
  Decompose();
  ShapesChanged();
}

void PolygonCollider2D::Decompose() {
  pieces_.clear();
  for (const auto& path : paths_) {
    if (path.empty()) continue;
    if (!DecomposeConvex(path, 8, pieces_))
      Log::Warn("PolygonCollider2D: a path of {} points is not a simple outline; part of it is dropped", path.size());
  }
}

void PolygonCollider2D::BuildShapes(ShapeSink& sink) const {
  glm::vec2 moved[8];
  for (const auto& piece : pieces_) {
    const size_t n = std::min<size_t>(piece.size(), 8);
    for (size_t i = 0; i < n; ++i) moved[i] = piece[i] + offset();
    sink.AddPolygon(std::span<const glm::vec2>(moved, n));
  }
}

}  // namespace engine
