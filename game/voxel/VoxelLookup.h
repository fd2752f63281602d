#pragma once
// Marching-squares tables shared by every chunk and by the painted planet.
// Corners and points run counter-clockwise from the lower left of the unit cell; bit c of a
// case is set when corner c is solid. Triangles wind clockwise in the x-y plane.
#include <array>

#include <glm/glm.hpp>

struct VoxelLookup {
  static const std::array<glm::ivec2, 4> CornerTableInt;
  static const std::array<glm::vec2, 8> PointTable;
  static const std::array<std::array<int, 2>, 4> EdgeIndexes;

  struct Row {
    int count = 0;  // entries, three per triangle
    std::array<int, 12> points{};
  };
  static const std::array<Row, 16> TriangleTable;
};
