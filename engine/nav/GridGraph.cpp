/*
 * Stores a grid of walkable flags, one byte per cell, and converts between world positions and
 * cells. The storage is larger than the grid, and the surplus stays 0, that is, blocked.
 */
#include "engine/nav/GridGraph.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace engine {

GridGraph::GridGraph(const GridGraphConfig& config, bool walkable)
    : config_(config), origin_(config.origin), cellSize_(config.cellSize), width_(config.width), height_(config.height) {
  assert(config.width >= 0 && config.height >= 0 && config.width <= maxSide && config.height <= maxSide &&
         "grid sides must lie in [0, GridGraph::maxSide]");
  assert(config.cellSize > 0.0f && "a grid needs a positive cell size");
  stride_ = width_ + 2;
  // Widened to size_t before multiplying, so large sides cannot overflow int.
  cells_.assign(size_t(stride_) * size_t(height_ + 2) + 2 * kSlack, 0);
  Fill(walkable);
}

void GridGraph::Fill(bool walkable) {
  for (int y = 0; y < height_; ++y)
    std::memset(cells_.data() + kSlack + Index({0, y}), walkable ? 1 : 0, size_t(width_));
}

// Sums the surplus bytes too, so it holds only while they stay 0 and cells are 0 or 1.
int GridGraph::WalkableCount() const {
  int n = 0;
  for (uint8_t c : cells_) n += c;
  return n;
}

GridCell GridGraph::CellAt(glm::vec2 world) const {
  const glm::vec2 local = (world - origin_) / cellSize_;
  // Floor, not truncation: -0.5 must give cell -1, outside the grid, rather than 0.
  return {int(std::floor(local.x)), int(std::floor(local.y))};
}

glm::vec2 GridGraph::CellCentre(GridCell c) const {
  return origin_ + (glm::vec2(float(c.x), float(c.y)) + 0.5f) * cellSize_;
}

GridRect GridGraph::CellsOverlapping(glm::vec2 min, glm::vec2 max) const {
  const GridCell lo = CellAt(min);
  const GridCell hi = CellAt(max);
  // Both ends are inclusive. A box beyond the grid gives an inverted range: 12 to 9 for width 10.
  return {std::max(lo.x, 0), std::max(lo.y, 0), std::min(hi.x, width_ - 1), std::min(hi.y, height_ - 1)};
}

void GridGraph::CopyCellsFrom(const GridGraph& other) {
  // Equal shapes reuse the existing buffer.
  if (!SameShape(other) || cells_.size() != other.cells_.size()) {
    *this = other;
    return;
  }
  config_ = other.config_;
  origin_ = other.origin_;
  cellSize_ = other.cellSize_;
  std::memcpy(cells_.data(), other.cells_.data(), cells_.size());
}

}  // namespace engine
