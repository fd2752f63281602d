#pragma once
// Splits a simple outline into convex pieces small enough for Box2D polygons: ear clipping,
// then Hertel-Mehlhorn merging of triangles across diagonals while the result stays convex
// and within the vertex limit. Pieces come out counter-clockwise.
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Appends the pieces to `out`. Returns false when the outline is degenerate or not simple
// (pieces found before the failure are still appended).
bool DecomposeConvex(std::span<const glm::vec2> outline, int maxVertices, std::vector<std::vector<glm::vec2>>& out);

// Twice the signed area: positive for counter-clockwise outlines.
float SignedArea2(std::span<const glm::vec2> outline);

}  // namespace engine
