#include "engine/ui/DrawList.h"

namespace engine::ui {

void DrawList::AddQuad(const glm::vec2 corners[4], const Rect& uv, glm::vec4 colour, const Bitmap* bitmap,
                       ShapeMode mode, glm::vec2 halfSize, float radius) {
  if (colour.a <= 0.0f) return;
  if (mode == ShapeMode::Solid) bitmap = nullptr;
  if (batches_.empty() || (bitmap && batches_.back().bitmap && batches_.back().bitmap != bitmap)) {
    batches_.push_back({bitmap, static_cast<uint32_t>(indices_.size()), 0});
  } else if (bitmap && !batches_.back().bitmap) {
    batches_.back().bitmap = bitmap;
  }
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  // uv rows run from the top of the bitmap, screen y runs up.
  const glm::vec2 uvs[4] = {{uv.min.x, uv.max.y}, {uv.max.x, uv.max.y}, {uv.max.x, uv.min.y}, {uv.min.x, uv.min.y}};
  const glm::vec2 locals[4] = {{-halfSize.x, -halfSize.y}, {halfSize.x, -halfSize.y}, halfSize, {-halfSize.x, halfSize.y}};
  for (int i = 0; i < 4; ++i)
    vertices_.push_back({corners[i], uvs[i], colour, locals[i], halfSize, radius, static_cast<float>(mode)});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  batches_.back().indexCount += 6;
}

}  // namespace engine::ui
