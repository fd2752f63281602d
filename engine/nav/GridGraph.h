#pragma once
// A walkability grid over a rectangle of the world. Cells are stored with a one-cell border
// of blocked cells so that a search never tests bounds. Row-major, y up: cell (0, 0) is the
// bottom-left cell, whose lower-left corner is `origin`.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct GridCell {
  int x = 0;
  int y = 0;
  friend bool operator==(GridCell, GridCell) = default;
};

// An inclusive range of cells.
struct GridRect {
  int minX = 0, minY = 0, maxX = -1, maxY = -1;
  bool empty() const { return maxX < minX || maxY < minY; }
  int cellCount() const { return empty() ? 0 : (maxX - minX + 1) * (maxY - minY + 1); }
};

struct GridGraphConfig {
  glm::vec2 origin{0.0f, 0.0f};
  float cellSize = 1.0f;
  int width = 0;
  int height = 0;
};

class GridGraph {
 public:
  // Searches pack costs and cell indices into fixed-width keys; larger grids trip an assert.
  static constexpr int maxSide = 4096;

  GridGraph() = default;
  explicit GridGraph(const GridGraphConfig& config, bool walkable = true);

  int width() const { return width_; }
  int height() const { return height_; }
  float cellSize() const { return cellSize_; }
  glm::vec2 origin() const { return origin_; }
  const GridGraphConfig& config() const { return config_; }

  bool Contains(GridCell c) const { return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_; }
  bool IsWalkable(GridCell c) const { return Contains(c) && cells_[kSlack + Index(c)] != 0; }
  void SetWalkable(GridCell c, bool walkable) { cells_[kSlack + Index(c)] = walkable ? 1 : 0; }
  void Fill(bool walkable);
  int WalkableCount() const;

  // The cell under a world point (floor); may lie outside the grid.
  GridCell CellAt(glm::vec2 world) const;
  glm::vec2 CellCentre(GridCell c) const;
  // Cells whose squares overlap the world box, clipped to the grid.
  GridRect CellsOverlapping(glm::vec2 min, glm::vec2 max) const;

  // Padded storage: index of a cell, its row stride, and the raw bytes (1 = walkable).
  uint32_t Index(GridCell c) const { return uint32_t(c.y + 1) * uint32_t(stride_) + uint32_t(c.x + 1); }
  GridCell CellOf(uint32_t index) const {
    return {int(index % uint32_t(stride_)) - 1, int(index / uint32_t(stride_)) - 1};
  }
  int stride() const { return stride_; }
  uint32_t paddedSize() const { return uint32_t(cells_.size() - 2 * kSlack); }
  // Eight readable (blocked) bytes lie before and after, so scans may load whole words.
  const uint8_t* data() const { return cells_.data() + kSlack; }
  static constexpr size_t kSlack = 8;

  // Copies the cells of a grid of the same shape without reallocating.
  void CopyCellsFrom(const GridGraph& other);
  bool SameShape(const GridGraph& other) const { return width_ == other.width_ && height_ == other.height_; }

 private:
  GridGraphConfig config_;
  glm::vec2 origin_{0.0f, 0.0f};
  float cellSize_ = 1.0f;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 2;
  std::vector<uint8_t> cells_;
};

}  // namespace engine
