#pragma once
// A collider made of one or more simple outlines (paths). Each outline, convex or not, in
// either winding, is split into convex pieces of at most 8 vertices. Self-intersecting
// outlines are not supported: what the splitter cannot triangulate is dropped with a warning.
#include <span>
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D final : public Collider2D {
 public:
  PolygonCollider2D();
  // The first path.
  const std::vector<glm::vec2>& points() const { return paths_.front(); }
  void SetPoints(std::span<const glm::vec2> points);
  int pathCount() const { return static_cast<int>(paths_.size()); }
  void SetPathCount(int count);
  const std::vector<glm::vec2>& GetPath(int index) const { return paths_[static_cast<size_t>(index)]; }
  void SetPath(int index, std::span<const glm::vec2> points);
  // Convex pieces the paths were split into (collider-local, offset not applied).
  int pieceCount() const { return static_cast<int>(pieces_.size()); }

 protected:
  void BuildShapes(ShapeSink& sink) const override;

 private:
  void Decompose();
  std::vector<std::vector<glm::vec2>> paths_;
  std::vector<std::vector<glm::vec2>> pieces_;
};

}  // namespace engine
