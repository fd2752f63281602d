/*
 * Checks that splitting an outline into convex polygons of at most 8 points preserves its area,
 * and that degenerate outlines are refused. Two helpers generate a star and a circle, and a table
 * adds hand-written shapes. One loop puts the pieces of each through the same checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/ConvexDecomposition.h"

namespace {

using engine::DecomposeConvex;
using engine::SignedArea2;
using Outline = std::vector<glm::vec2>;

Outline Star(int points, float outer, float inner) {
  Outline o;
  // Vertices alternate between the two radii, starting on the outer one: 7 points give 14
  // vertices, about 25.7 degrees apart.
  for (int i = 0; i < points * 2; ++i) {
    const float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
    const float r = i % 2 ? inner : outer;
    o.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return o;
}

Outline Circle(int n, bool clockwise) {
  Outline o;
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n) * (clockwise ? -1.0f : 1.0f);
    o.push_back({std::cos(a), std::sin(a)});
  }
  return o;
}

TEST(ConvexDecomposition, PiecesAreConvexSmallAndCoverTheOutline) {
  struct Case {
    const char* what;
    Outline outline;
    size_t minPieces, maxPieces;
  };
  // The 20-gon makes 18 triangles and an 8-point piece covers at most 6 of them, so it needs at
  // least 3 pieces.
  const Case cases[] = {
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 1, 1},
      {"square with a collinear point", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 1, 1},
      {"clockwise 20-gon", Circle(20, true), 3, 4},
      {"L shape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, 2, 2},
      {"star", Star(7, 2.0f, 0.8f), 7, 14},
      {"comb", {{0, 0}, {9, 0}, {9, 3}, {8, 3}, {8, 1}, {7, 1}, {7, 3}, {6, 3}, {6, 1}, {5, 1}, {5, 3}, {4, 3},
                {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 5, 12},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<glm::vec2>> pieces;
    EXPECT_TRUE(DecomposeConvex(c.outline, 8, pieces)) << c.what;
    EXPECT_GE(pieces.size(), c.minPieces) << c.what;
    EXPECT_LE(pieces.size(), c.maxPieces) << c.what;
    float area = 0.0f;
    for (const auto& p : pieces) {
      EXPECT_GE(p.size(), 3u) << c.what;
      EXPECT_LE(p.size(), 8u) << c.what;
      for (size_t i = 0; i < p.size(); ++i) {
        const glm::vec2 a = p[i], b = p[(i + 1) % p.size()], d = p[(i + 2) % p.size()];
        // Zero or more means a counter-clockwise or straight turn, so collinear points pass.
        EXPECT_GE((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x), 0.0f) << c.what << ": not convex";
      }
      area += SignedArea2(p);
    }
    // A gap or an overlap would shift the sum. A clockwise outline has a negative signed area,
    // hence the fabs.
    EXPECT_NEAR(area, std::fabs(SignedArea2(c.outline)), 1e-3f) << c.what;
  }
}

TEST(ConvexDecomposition, RejectsWhatIsNotAnOutline) {
  std::vector<std::vector<glm::vec2>> pieces;
  EXPECT_FALSE(DecomposeConvex(Outline{{0, 0}, {1, 1}}, 8, pieces));
  EXPECT_FALSE(DecomposeConvex(Outline{{0, 0}, {1, 1}, {2, 2}}, 8, pieces));
  // The two lobes wind in opposite directions, so their signed areas cancel to zero.
  EXPECT_FALSE(DecomposeConvex(Outline{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 8, pieces));  // a bow tie
}

}  // namespace
