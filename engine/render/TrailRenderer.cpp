#include "engine/render/TrailRenderer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Ribbon.h"

namespace engine {

std::shared_ptr<Material> TrailRenderer::DefaultMaterial() const {
  static const std::shared_ptr<Material> m = Material::Create("line");
  return m;
}

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  const double now = Time::timeAsDouble();
  size_t expired = 0;
  while (expired < points_.size() && now - points_[expired].born > time) ++expired;
  if (expired) points_.erase(points_.begin(), points_.begin() + static_cast<ptrdiff_t>(expired));
  if (!emitting) return;
  const glm::vec3 p = transform().position();
  if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) {
    // A trail grows point by point to its length; growing it in steps allocated now and then
    // all through a game.
    if (points_.capacity() == 0) points_.reserve(kReservedPoints);
    points_.push_back({p, now});
  }
}

void TrailRenderer::Collect(const Camera& camera, DrawList& out) {
  // The head always follows the object, even between dropped points.
  const glm::vec3 head = transform().position();
  const size_t stored = points_.size();
  const bool extraHead = emitting && stored > 0 && points_.back().position != head;
  const size_t count = stored + (extraHead ? 1 : 0);
  if (count < 2) return;
  // Newest first, so the ribbon's start (start width and colour) is at the object.
  RibbonStyle style{startWidth * widthMultiplier, endWidth * widthMultiplier, startColour, endColour};
  Vertex* v = out.AddQuads(drawMaterial(), nullptr, static_cast<uint32_t>(count - 1), sortingOrder, camera.DepthOf(head));
  BuildRibbon(
      count,
      [&](size_t i) {
        if (extraHead) return i == 0 ? head : points_[stored - i].position;
        return points_[stored - 1 - i].position;
      },
      style, v);
}

}  // namespace engine
