#pragma once
// A chunk's collider: the marching-squares surface of its cells, chained into lines,
// simplified to within a fraction of a grid step, and cut into thin convex polygons lying just
// inside the surface, each covering a convex run of up to five segments. A few dozen shapes
// where a circle per surface cell made hundreds, and the inside stays hollow, as the queries
// and the path grid expect.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "game/voxel/VoxelGrid.h"

class ChunkOutline {
 public:
  static constexpr float tolerance = 0.5f;         // grid steps the outline may leave the surface
  static constexpr float thickness = 1.4f;         // depth of the band at the polygons' ends (the ring's width)
  static constexpr float deepest = 2.0f * thickness;  // no polygon reaches deeper below the surface
  static constexpr float shortestSegment = 0.05f;  // shorter ones are left to their neighbours
  static constexpr int maxRun = 5;                 // segments of one polygon: 8 vertices with the two inner ones

  struct Polygon {
    std::uint32_t first = 0;  // in points()
    std::uint8_t count = 0;   // 4..8: the surface points in order, then the inner end, then the inner start
    std::uint8_t surface() const { return static_cast<std::uint8_t>(count - 2); }
  };

  // Rebuilds from the cells listed in `points` (a chunk's owned points, or only its surface
  // cells: full and empty cells add nothing), in the chunk's local space (grid position minus
  // the grid's offset). Allocates nothing once its lists are grown.
  void Build(const VoxelGrid& grid, const std::vector<int>& points);

  // Counter-clockwise convex polygons; the solid lies to the left along the surface points.
  const std::vector<Polygon>& polygons() const { return polygons_; }
  const std::vector<glm::vec2>& points() const { return points_; }
  size_t polygonCount() const { return polygons_.size(); }
  // The surface before simplification: segments (one per crossing pair) and chains.
  size_t surfaceSegments() const { return segmentCount_; }
  size_t chains() const { return chains_; }

 private:
  struct Segment {
    std::uint32_t from, to;  // the grid edges the surface crosses, entering and leaving
    glm::vec2 a;             // where it enters; where it leaves is the next one's entry
    int cell;                // for where it leaves, wanted only at the end of an open chain
    std::uint8_t back;       // the cell edge it leaves by
  };
  struct Start {
    std::uint32_t edge;
    int segment;
  };
  void Chain(size_t n);
  void Simplify(bool closed);
  void EmitPolygons(bool closed);
  glm::vec2 Inward(size_t segment, size_t other) const;

  // The lists of a build in progress, shared by every outline: a shatter builds hundreds of
  // new ones in one frame, which then grow nothing of their own but their results.
  struct Scratch {
    std::vector<Segment> segments;
    std::vector<Start> starts;  // segments by entry edge: a hash table, or sorted when it cannot be one
    std::vector<int> next;
    std::vector<std::uint8_t> hasPrevious, visited;
    std::vector<glm::vec2> chain, kept, normals;
    std::vector<std::uint8_t> keep;
    std::vector<float> xs, ys, distances;
    std::vector<glm::ivec2> spans;
  };
  static Scratch& Shared();

  std::vector<Polygon> polygons_;
  std::vector<glm::vec2> points_;
  size_t chains_ = 0;
  size_t segmentCount_ = 0;
};
