#include "engine/ui/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float EncodeShape(ShapeMode mode, float radiusPixels, float thicknessPixels) {
  const float r = std::clamp(std::round(radiusPixels), 0.0f, 1023.0f);
  const float t = std::clamp(std::round(thicknessPixels), 0.0f, 255.0f);
  return static_cast<float>(mode) + 8.0f * r + 8192.0f * t;
}

void DrawList::AddQuad(const glm::vec2 corners[4], const Rect& uv, glm::vec4 colour, const Bitmap* bitmap,
                       ShapeMode mode, float radiusPixels, float thicknessPixels) {
  if (colour.a <= 0.0f) return;
  const bool solid = mode == ShapeMode::Solid || mode == ShapeMode::Ring;
  if (solid) bitmap = nullptr;
  if (!solid && !bitmap) return;
  if (batches_.empty() || (bitmap && batches_.back().bitmap && batches_.back().bitmap != bitmap)) {
    batches_.push_back({bitmap, static_cast<uint32_t>(indices_.size()), 0});
  } else if (bitmap && !batches_.back().bitmap) {
    batches_.back().bitmap = bitmap;
  }
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  const float z = EncodeShape(mode, radiusPixels, thicknessPixels);
  // Bitmap rows run from the top, screen y runs up; solid shapes get -1..1 across the quad.
  glm::vec2 cornerUv[4];
  if (solid) {
    cornerUv[0] = {-1, -1};
    cornerUv[1] = {1, -1};
    cornerUv[2] = {1, 1};
    cornerUv[3] = {-1, 1};
  } else {
    cornerUv[0] = {uv.min.x, uv.max.y};
    cornerUv[1] = {uv.max.x, uv.max.y};
    cornerUv[2] = {uv.max.x, uv.min.y};
    cornerUv[3] = {uv.min.x, uv.min.y};
  }
  for (int i = 0; i < 4; ++i) vertices_.push_back({glm::vec3(corners[i], z), cornerUv[i], colour});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  batches_.back().indexCount += 6;
}

}  // namespace engine::ui
