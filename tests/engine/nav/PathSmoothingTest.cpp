/*
 * Checks the line-of-sight test on a small drawn grid, then the smoothing built on it. Sight is
 * tried in both directions, with the stress on lines that meet cell corners. Smoothing takes the
 * cells found by a grid search plus the exact start and goal, and its waypoints are checked for
 * sight, length and number on random grids, on open ground and within one cell.
 */
#include <gtest/gtest.h>

#include <random>

#include "NavFixture.h"
#include "engine/nav/GridSearch.h"
#include "engine/nav/PathSmoothing.h"

namespace nav_test {
namespace {

struct SightCase {
  const char* name;
  glm::vec2 from, to;
  bool visible;
};

TEST(LineOfSight, CellsAndCorners) {
  // Row 0 is the bottom row.
  const World world({
      "......",
      "..#...",
      "......",
      "...#..",
      "..#...",
      "......",
  });
  const engine::GridGraph g = world.Graph();
  // The first diagonal goes through the corner (3, 2), where (2, 1) and (3, 2) are blocked on
  // either side. One blocked side is enough to stop the next, at (2, 5). The clipping line is at y
  // = 1.9 when it enters x = 2, inside blocked (2, 1), while the one just above stays in row 3 all
  // along.
  const SightCase cases[] = {
      {"along the bottom row", {0.5f, 0.5f}, {5.5f, 0.5f}, true},
      {"straight into a blocked cell", {0.5f, 1.5f}, {5.5f, 1.5f}, false},
      {"diagonal between two blocked cells touching at a corner", {1.5f, 3.5f}, {4.5f, 0.5f}, false},
      {"diagonal squeezing past one blocked cell's corner", {1.5f, 4.5f}, {2.5f, 5.5f}, false},
      {"diagonal in the open", {0.5f, 5.5f}, {1.5f, 4.5f}, true},
      {"shallow line that clips a blocked cell", {0.5f, 2.2f}, {5.5f, 1.2f}, false},
      {"shallow line just above one", {0.5f, 3.9f}, {5.5f, 3.05f}, true},
      {"from a blocked cell", {2.5f, 1.5f}, {0.5f, 0.5f}, false},
      {"leaving the grid", {0.5f, 0.5f}, {-1.5f, 0.5f}, false},
      {"a point to itself", {3.2f, 5.7f}, {3.2f, 5.7f}, true},
  };
  for (const SightCase& c : cases) {
    EXPECT_EQ(engine::HasLineOfSight(g, c.from, c.to), c.visible) << c.name;
    // Sight must not depend on which end the walk starts from.
    EXPECT_EQ(engine::HasLineOfSight(g, c.to, c.from), c.visible) << c.name << ", reversed";
  }
}

// On random grids the smoothed way is legal, never longer than the cell path, and straight
// where the cell path only bends to follow the grid.
TEST(SmoothPath, ShortensAndStaysInSight) {
  // A fixed seed repeats the same grids from run to run.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(0, 1);
  engine::GridSearch search;
  std::vector<engine::GridCell> cells;
  std::vector<glm::vec2> waypoints;
  for (int round = 0; round < 20; ++round) {
    engine::GridGraph g({{-3.0f, 2.0f}, 0.5f, 48, 48});
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) g.SetWalkable({x, y}, u(rng) >= 0.2f);
    // The offset is below half a cell, 0.25, so start stays in cell (1, 1) while lying off its
    // centre.
    const glm::vec2 start = g.CellCentre({1, 1}) + glm::vec2(0.1f, -0.2f), goal = g.CellCentre({46, 40});
    // The random fill may have blocked either end. Opening them does not ensure a way between
    // them, so rounds without a path are skipped.
    g.SetWalkable({1, 1}, true);
    g.SetWalkable({46, 40}, true);
    const auto r = search.FindPath(g, g.CellAt(start), g.CellAt(goal), cells);
    if (!r.found) continue;
    engine::SmoothPath(g, cells, start, goal, waypoints);
    ASSERT_GE(waypoints.size(), 2u);
    EXPECT_EQ(waypoints.front(), start);
    EXPECT_EQ(waypoints.back(), goal);
    // The bound's slack of 0.5 covers the start's offset of about 0.22 from its cell centre.
    float length = 0;
    for (size_t i = 1; i < waypoints.size(); ++i) {
      EXPECT_TRUE(engine::HasLineOfSight(g, waypoints[i - 1], waypoints[i]));
      length += glm::distance(waypoints[i - 1], waypoints[i]);
    }
    // The start and goal points sit off the cell centres the grid length is measured between.
    EXPECT_LE(length, float(r.cost()) * g.cellSize() + 0.5f);
    EXPECT_LT(waypoints.size(), cells.size());
  }
  engine::GridGraph open({{0, 0}, 1.0f, 20, 20});
  // The cell path mixes 7 diagonal and 12 straight steps, but the ends see each other.
  search.FindPath(open, {0, 0}, {19, 7}, cells);
  engine::SmoothPath(open, cells, {0.5f, 0.5f}, {19.5f, 7.5f}, waypoints);
  EXPECT_EQ(waypoints.size(), 2u) << "open ground needs no corner";
}

TEST(SmoothPath, OneCellGivesStartAndGoal) {
  const engine::GridGraph g({{0, 0}, 1.0f, 4, 4});
  std::vector<glm::vec2> waypoints;
  engine::SmoothPath(g, {{2, 2}}, {2.1f, 2.2f}, {2.8f, 2.9f}, waypoints);
  EXPECT_EQ(waypoints, (std::vector<glm::vec2>{{2.1f, 2.2f}, {2.8f, 2.9f}}));
}

}  // namespace
}  // namespace nav_test
