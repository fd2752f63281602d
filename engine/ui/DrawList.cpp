/*
 * Collects quads as vertices, indices and batches, then reorders them to cut bitmap changes.
 * AddQuad appends four vertices, six indices and one quadBitmaps_ entry together, so quad q owns
 * the vertices from q * 4 and the indices from q * 6. OptimiseBatches relies on that layout: it
 * moves vertices and bitmaps, rebuilds the batches and leaves the indices alone, because their
 * pattern is the same for each quad. It belongs after the frame's last AddQuad, as later quads
 * would miss the reordering.
 */
#include "engine/ui/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Capacity.h"

namespace engine::ui {

float EncodeShape(ShapeMode mode, float radiusPixels, float thicknessPixels) {
  const float r = std::clamp(std::round(radiusPixels), 0.0f, 1023.0f);
  const float t = std::clamp(std::round(thicknessPixels), 0.0f, 255.0f);
  // The mode is below 8 and 8 * 1023 + 7 is 8191, so no field spills into the next. The largest
  // sum stays below 2^24, where a float still holds whole numbers exactly. A Ring with radius 6
  // and thickness 2 becomes 4 + 48 + 16384 = 16436.
  return static_cast<float>(mode) + 8.0f * r + 8192.0f * t;
}

void DrawList::AddQuad(const glm::vec2 corners[4], const Rect& uv, glm::vec4 colour, const Bitmap* bitmap,
                       ShapeMode mode, float radiusPixels, float thicknessPixels) {
  if (colour.a <= 0.0f) return;
  const bool solid = mode == ShapeMode::Solid || mode == ShapeMode::Ring;
  if (solid) bitmap = nullptr;
  if (!solid && !bitmap) return;
  // A new batch starts only when two different bitmaps meet. Solid quads join the open batch, and
  // a batch that has held only solids takes the first bitmap that arrives.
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
  vertices_.resize(base + 4);
  // Taken after the resize, which may move the buffer.
  UiVertex* v = vertices_.data() + base;
  for (int i = 0; i < 4; ++i) v[i] = {glm::vec3(corners[i], z), cornerUv[i], colour};
  quadBitmaps_.push_back(bitmap);
  const size_t first = indices_.size();
  indices_.resize(first + 6);
  uint32_t* idx = indices_.data() + first;
  idx[0] = base;
  idx[1] = base + 1;
  idx[2] = base + 2;
  idx[3] = base;
  idx[4] = base + 2;
  idx[5] = base + 3;
  batches_.back().indexCount += 6;
}

void DrawList::OptimiseBatches() {
  const size_t n = quadBitmaps_.size();
  sameAsLast_ = false;
  if (n < 2) return;
  // Ordering is quadratic in the quads; an idle interface populates the same list every frame.
  if (haveLast_ && quadBitmaps_ == lastInputBitmaps_ && vertices_.size() == lastInput_.size() &&
      std::memcmp(vertices_.data(), lastInput_.data(), vertices_.size() * sizeof(UiVertex)) == 0) {
    // The input matches the last one, so its saved ordering is copied back. The indices already
    // fit, as the quad count is the same.
    AssignGrowing(vertices_, lastVertices_.begin(), lastVertices_.end());
    AssignGrowing(quadBitmaps_, lastBitmaps_.begin(), lastBitmaps_.end());
    AssignGrowing(batches_, lastBatches_.begin(), lastBatches_.end());
    sameAsLast_ = true;
    return;
  }
  // Saved before sorting, because the next frame's list arrives in this unsorted order.
  AssignGrowing(lastInput_, vertices_.begin(), vertices_.end());
  AssignGrowing(lastInputBitmaps_, quadBitmaps_.begin(), quadBitmaps_.end());
  GrowCapacity(order_, n);
  order_.resize(n);
  for (size_t q = 0; q < n; ++q) {
    Rect b{glm::vec2(vertices_[q * 4].position), glm::vec2(vertices_[q * 4].position)};
    for (size_t k = 1; k < 4; ++k) {
      b.min = glm::min(b.min, glm::vec2(vertices_[q * 4 + k].position));
      b.max = glm::max(b.max, glm::vec2(vertices_[q * 4 + k].position));
    }
    // Solid quads share key 0, so they group together within a depth.
    order_[q] = {b, 0, quadBitmaps_[q] ? quadBitmaps_[q]->uid : 0, static_cast<uint32_t>(q)};
  }
  // A quad's depth: past every earlier quad it overlaps, one step further when that quad
  // draws from another bitmap. Sorting by depth then bitmap keeps every overlap in order.
  for (size_t i = 1; i < n; ++i) {
    QuadOrder& a = order_[i];
    uint32_t depth = 0;
    for (size_t j = 0; j < i; ++j) {
      const QuadOrder& b = order_[j];
      // Quads that merely touch along an edge do not count as overlapping.
      if (a.bounds.min.x >= b.bounds.max.x || b.bounds.min.x >= a.bounds.max.x || a.bounds.min.y >= b.bounds.max.y ||
          b.bounds.min.y >= a.bounds.max.y)
        continue;
      // For two separate buttons added as panel, label, panel, label, the depths are 0, 1, 0, 1.
      // Both panels then sort ahead of both labels, and labels sharing a bitmap end up in one
      // batch.
      depth = std::max(depth, b.depth + (b.key != a.key ? 1u : 0u));
    }
    a.depth = depth;
  }
  // std::sort with the original index as the last key: stable without a scratch buffer.
  std::sort(order_.begin(), order_.end(), [](const QuadOrder& a, const QuadOrder& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    if (a.key != b.key) return a.key < b.key;
    // Overlapping quads of equal depth must share a key, so this keeps them in the order they were
    // added.
    return a.index < b.index;
  });
  sortedVertices_.clear();
  sortedBitmaps_.clear();
  GrowCapacity(sortedVertices_, vertices_.size());
  GrowCapacity(sortedBitmaps_, n);
  for (const QuadOrder& o : order_) {
    for (size_t k = 0; k < 4; ++k) sortedVertices_.push_back(vertices_[o.index * 4 + k]);
    sortedBitmaps_.push_back(quadBitmaps_[o.index]);
  }
  // Swapping keeps both allocations for the next frame; the old contents are cleared before reuse.
  vertices_.swap(sortedVertices_);
  quadBitmaps_.swap(sortedBitmaps_);
  batches_.clear();
  // Same joining rule as in AddQuad, applied to the new order.
  for (size_t q = 0; q < n; ++q) {
    const Bitmap* bitmap = quadBitmaps_[q];
    if (batches_.empty() || (bitmap && batches_.back().bitmap && batches_.back().bitmap != bitmap))
      batches_.push_back({bitmap, static_cast<uint32_t>(q * 6), 0});
    else if (bitmap && !batches_.back().bitmap)
      batches_.back().bitmap = bitmap;
    batches_.back().indexCount += 6;
  }
  AssignGrowing(lastVertices_, vertices_.begin(), vertices_.end());
  AssignGrowing(lastBitmaps_, quadBitmaps_.begin(), quadBitmaps_.end());
  AssignGrowing(lastBatches_, batches_.begin(), batches_.end());
  haveLast_ = true;
}

}  // namespace engine::ui
