#pragma once
// The vertex rules of one marching-squares cell: where its eight points lie for given corner
// densities, the texture coordinate of a vertex, and the quad of a strip of full cells. A
// chunk's rebuild and the painted planet both mesh through these, so a drawing and the body
// made from it share one surface.
#include <algorithm>
#include <array>

#include <glm/glm.hpp>

#include "game/voxel/VoxelLookup.h"

namespace VoxelCell {

// Point `point` (an index of VoxelLookup::PointTable) of the cell whose lower-left corner is
// `position`, with corner densities `square` in CornerTableInt order, in local space.
inline glm::vec3 Vertex(glm::ivec2 position, const float* square, int point, glm::vec2 offset, float isoSurface) {
  const float px = static_cast<float>(position.x);
  const float py = static_cast<float>(position.y);
  const glm::vec2 pt = VoxelLookup::PointTable[point];
  if ((point & 1) == 0) return glm::vec3(pt.x + px - offset.x, pt.y + py - offset.y, 0.0f);
  const int e = (point - 1) / 2;
  const int a = VoxelLookup::EdgeIndexes[e][0];
  const int b = VoxelLookup::EdgeIndexes[e][1];
  const float da = square[a];
  const float db = square[b];
  glm::vec2 p;
  if (db == da) {
    p = glm::vec2(pt.x + px, pt.y + py);
  } else {
    const float t = std::clamp((isoSurface - da) / (db - da), 0.0f, 1.0f);
    const glm::vec2 A(static_cast<float>(VoxelLookup::CornerTableInt[a].x + position.x),
                      static_cast<float>(VoxelLookup::CornerTableInt[a].y + position.y));
    const glm::vec2 B(static_cast<float>(VoxelLookup::CornerTableInt[b].x + position.x),
                      static_cast<float>(VoxelLookup::CornerTableInt[b].y + position.y));
    p = glm::vec2(A.x + (B.x - A.x) * t, A.y + (B.y - A.y) * t);
  }
  // Edge points sit at z 0.1 so they never merge with a corner at the same x and y.
  if (e == 0 || e == 2) return glm::vec3(p.x - offset.x, pt.y + py - offset.y, 0.1f);
  return glm::vec3(pt.x + px - offset.x, p.y - offset.y, 0.1f);
}

// Half a texel in, so a vertex on a grid point samples that point's pixel.
inline glm::vec2 UV(const glm::vec3& v, glm::vec2 offset, glm::ivec2 dimensions) {
  return glm::vec2((v.x + offset.x + 0.5f) / static_cast<float>(dimensions.x),
                   (v.y + offset.y + 0.5f) / static_cast<float>(dimensions.y));
}

// The corners of a strip of `w` full cells from (x, y) along +x, in the order the strip's
// vertices are looked up: lower left, upper left, lower right, upper right.
inline std::array<glm::vec3, 4> StripCorners(int x, int y, int w, glm::vec2 offset) {
  const float x0 = static_cast<float>(x) - offset.x;
  const float x1 = static_cast<float>(x + w) - offset.x;
  const float y0 = static_cast<float>(y) - offset.y;
  const float y1 = static_cast<float>(y + 1) - offset.y;
  return {glm::vec3(x0, y0, 0.0f), glm::vec3(x0, y1, 0.0f), glm::vec3(x1, y0, 0.0f), glm::vec3(x1, y1, 0.0f)};
}
// The strip's two triangles over StripCorners.
inline constexpr std::array<int, 6> StripTriangles{0, 1, 2, 2, 1, 3};

}  // namespace VoxelCell
