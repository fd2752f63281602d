#pragma once
// A chunk's collider: the marching-squares surface of its cells, chained into lines,
// simplified to within a fraction of a grid step, and one thin convex quad per remaining
// segment, lying just inside the surface. A few dozen shapes where a circle per surface cell
// made hundreds, and the inside stays hollow, as the queries and the path grid expect.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "game/voxel/VoxelGrid.h"

class ChunkOutline {
 public:
  static constexpr float tolerance = 0.3f;         // grid steps the outline may leave the surface
  static constexpr float thickness = 1.4f;         // depth of each quad into the body (the ring's width)
  static constexpr float shortestSegment = 0.05f;  // shorter ones are left to their neighbours

  // Rebuilds from the cells listed in `points` (a chunk's owned points), in the chunk's local
  // space (grid position minus the grid's offset). Allocates nothing once its lists are grown.
  void Build(const VoxelGrid& grid, const std::vector<int>& points);

  // Four corners per quad, counter-clockwise: the surface segment first, then its inner side.
  const std::vector<glm::vec2>& quads() const { return quads_; }
  size_t quadCount() const { return quads_.size() / 4; }
  // The surface before simplification: segments (one per crossing pair) and chains.
  size_t surfaceSegments() const { return segments_.size(); }
  size_t chains() const { return chains_; }

 private:
  struct Segment {
    std::uint32_t from, to;  // the grid edges the surface crosses, entering and leaving
    glm::vec2 a, b;
  };
  struct Start {
    std::uint32_t edge;
    int segment;
  };
  void Simplify(bool closed);
  void EmitQuads(bool closed);

  std::vector<Segment> segments_;
  std::vector<Start> starts_;
  std::vector<int> next_;
  std::vector<std::uint8_t> hasPrevious_, visited_;
  std::vector<glm::vec2> chain_, kept_, normals_;
  std::vector<std::uint8_t> keep_;
  std::vector<glm::ivec2> spans_;
  std::vector<glm::vec2> quads_;
  size_t chains_ = 0;
};
