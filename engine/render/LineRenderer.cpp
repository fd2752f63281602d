/*
 * Turns a list of points into a strip of quads for the draw list. The setters only edit the stored
 * points; Collect copies them into a world-space scratch list, repeats the first point for a loop,
 * and lets BuildRibbon fill the vertices that AddQuads hands out.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Ribbon.h"

namespace engine {

std::shared_ptr<Material> LineRenderer::DefaultMaterial() const {
  static const std::shared_ptr<Material> m = Material::Create("line");
  return m;
}

void LineRenderer::SetPositionCount(int n) {
  Reserve(n);
  positions_.resize(static_cast<size_t>(std::max(n, 0)), glm::vec3(0.0f));
}

void LineRenderer::Reserve(int n) {
  const size_t points = static_cast<size_t>(std::max(n, 0));
  positions_.reserve(points);
  // A loop draws its first point again at the end.
  world_.reserve(points + 1);
}

// Out-of-range indices are ignored and the list does not grow, so SetPositionCount or SetPositions
// has to come first.
void LineRenderer::SetPosition(int index, const glm::vec3& p) {
  if (index >= 0 && static_cast<size_t>(index) < positions_.size()) positions_[static_cast<size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= positions_.size()) return glm::vec3(0.0f);
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<glm::vec3>& points) { positions_.assign(points.begin(), points.end()); }

void LineRenderer::Collect(const Camera& camera, DrawList& out) {
  const size_t n = positions_.size();
  // One point has no segment, and the count - 1 below relies on at least two.
  if (n < 2) return;
  world_.clear();
  const glm::mat4& m = transform().localToWorldMatrix();
  for (const glm::vec3& p : positions_) world_.push_back(useWorldSpace ? p : glm::vec3(m * glm::vec4(p, 1.0f)));
  if (loop) world_.push_back(world_.front());
  const size_t count = world_.size();
  RibbonStyle style{startWidth * widthMultiplier, endWidth * widthMultiplier, startColour, endColour};
  glm::vec3 centre(0.0f);
  for (const glm::vec3& p : world_) centre += p;
  centre /= static_cast<float>(count);
  // One quad per segment: 4 points make 3 quads, or 4 when looped, since the list then holds 5.
  Vertex* v = out.AddQuads(drawMaterial(), nullptr, static_cast<uint32_t>(count - 1), sortingOrder, camera.DepthOf(centre));
  BuildRibbon(count, [this](size_t i) { return world_[i]; }, style, v);
}

}  // namespace engine
