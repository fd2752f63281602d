#pragma once
// A small world of blocked cells that a sampler reads, and checks on delivered paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/nav/GridGraph.h"
#include "engine/nav/NavPath.h"
#include "engine/nav/PathSmoothing.h"

namespace nav_test {

// Cells of size 1 from (0, 0); the world is drawn as text rows, top row first, '#' blocked.
struct World {
  int width = 0, height = 0;
  std::vector<uint8_t> blocked;
  int samples = 0;

  explicit World(const std::vector<std::string>& rows) : width(int(rows.front().size())), height(int(rows.size())) {
    blocked.resize(size_t(width) * size_t(height));
    for (int r = 0; r < height; ++r)
      for (int x = 0; x < width; ++x) Set(x, height - 1 - r, rows[size_t(r)][size_t(x)] == '#');
  }
  void Set(int x, int y, bool b) { blocked[size_t(y) * size_t(width) + size_t(x)] = b ? 1 : 0; }
  bool At(int x, int y) const { return blocked[size_t(y) * size_t(width) + size_t(x)] != 0; }
  engine::GridGraphConfig Config() const { return {{0.0f, 0.0f}, 1.0f, width, height}; }
  engine::GridGraph Graph() const {
    engine::GridGraph g(Config());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) g.SetWalkable({x, y}, !At(x, y));
    return g;
  }
  auto Sampler() {
    return [this](glm::vec2 centre, float) {
      ++samples;
      return At(int(std::floor(centre.x)), int(std::floor(centre.y)));
    };
  }
};

// Every cell walkable, every step a legal move, consecutive waypoints in sight of each other.
inline void ExpectLegal(const engine::GridGraph& g, const engine::NavPath& p) {
  ASSERT_TRUE(p.ok());
  ASSERT_GE(p.waypoints.size(), 2u);
  EXPECT_EQ(p.waypoints.front(), p.start);
  EXPECT_EQ(p.waypoints.back(), p.goal);
  for (size_t i = 0; i < p.cells.size(); ++i) {
    ASSERT_TRUE(g.IsWalkable(p.cells[i])) << "cell " << i << " is blocked";
    if (i == 0) continue;
    const engine::GridCell a = p.cells[i - 1], b = p.cells[i];
    ASSERT_LE(std::abs(a.x - b.x), 1);
    ASSERT_LE(std::abs(a.y - b.y), 1);
    if (a.x != b.x && a.y != b.y) {
      ASSERT_TRUE(g.IsWalkable({b.x, a.y}) && g.IsWalkable({a.x, b.y})) << "corner cut";
    }
  }
  for (size_t i = 1; i < p.waypoints.size(); ++i)
    EXPECT_TRUE(engine::HasLineOfSight(g, p.waypoints[i - 1], p.waypoints[i])) << "waypoint " << i << " out of sight";
}

}  // namespace nav_test
