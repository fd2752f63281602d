// Our searches against Boost.Graph's A* on the same edges: same cost, every step legal.
#include <gtest/gtest.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/nav/GridGraph.h"
#include "engine/nav/GridSearch.h"

namespace nav_test {
namespace {

using engine::GridCell;
using engine::GridGraph;
using engine::GridSearch;

constexpr double kSqrt2 = 1.4142135623730951;

// A diagonal step needs both cells beside it open: going from (3, 3) to (4, 4) requires (4, 3) and
// (3, 4). The callers check the target cell themselves.
bool DiagonalAllowed(const GridGraph& g, GridCell a, GridCell b) {
  return g.IsWalkable({b.x, a.y}) && g.IsWalkable({a.x, b.y});
}

// The reference: an explicit adjacency list with the same moves and Boost's astar_search.
double ReferenceCost(const GridGraph& g, GridCell s, GridCell t) {
  using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                      boost::property<boost::edge_weight_t, double>>;
  const int w = g.width(), h = g.height();
  Graph graph(size_t(w) * size_t(h));
  // Row by row: in a grid 40 wide, cell (3, 2) is 2 * 40 + 3 = 83. Octile below undoes this with %
  // and /, so the two must change together.
  auto id = [w](GridCell c) { return size_t(c.y) * size_t(w) + size_t(c.x); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const GridCell a{x, y};
      // Blocked cells stay in the graph as vertices without edges, which keeps the ids in step
      // with the grid.
      if (!g.IsWalkable(a)) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const GridCell b{x + dx, y + dy};
          if ((!dx && !dy) || !g.IsWalkable(b)) continue;
          if (dx && dy && !DiagonalAllowed(g, a, b)) continue;
          // The graph is directed and each cell adds only its outgoing edges; the way back is
          // added when the loop reaches the neighbour.
          boost::add_edge(id(a), id(b), (dx && dy) ? kSqrt2 : 1.0, graph);
        }
    }
  // Thrown to leave the search at the goal, since astar_search has no other way to stop early.
  struct Found {};
  struct Visitor : boost::default_astar_visitor {
    size_t goal;
    explicit Visitor(size_t gl) : goal(gl) {}
    // Called when a vertex is taken off the queue. The heuristic is consistent, so the goal's
    // distance is final at that point.
    void examine_vertex(size_t u, const Graph&) const {
      if (u == goal) throw Found{};
    }
  };
  struct Octile : boost::astar_heuristic<Graph, double> {
    int w, tx, ty;
    Octile(int ww, GridCell t) : w(ww), tx(t.x), ty(t.y) {}
    double operator()(size_t v) const {
      const double dx = std::abs(double(int(v % size_t(w)) - tx)), dy = std::abs(double(int(v / size_t(w)) - ty));
      // The cost on an open grid: for dx = 5 and dy = 2 it is 5 + 0.414 * 2, about 5.83. Obstacles
      // can only make the way longer, so the estimate never exceeds the true cost and the
      // reference stays optimal.
      return std::max(dx, dy) + (kSqrt2 - 1.0) * std::min(dx, dy);
    }
  };
  std::vector<double> dist(boost::num_vertices(graph), std::numeric_limits<double>::infinity());
  try {
    // Distances go into the local vector, so they outlive the exception.
    boost::astar_search(graph, id(s), Octile(w, t), boost::visitor(Visitor(id(t))).distance_map(dist.data()));
  } catch (const Found&) {
  }
  // Boost marks unreached vertices with the largest finite value, not infinity.
  const double d = dist[id(t)];
  return d >= std::numeric_limits<double>::max() ? INFINITY : d;
}

// Checks every step and returns the path's length, or NaN with a failure recorded.
double CheckedLength(const GridGraph& g, const std::vector<GridCell>& cells, GridCell s, GridCell t) {
  // The empty check comes first because front() and back() need at least one cell.
  if (cells.empty() || cells.front() != s || cells.back() != t) {
    ADD_FAILURE() << "path does not run from start to goal";
    // NaN is near no number, so the caller's EXPECT_NEAR fails as well.
    return std::nan("");
  }
  double length = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!g.IsWalkable(cells[i])) {
      ADD_FAILURE() << "step " << i << " is on a blocked cell (" << cells[i].x << ", " << cells[i].y << ")";
      return std::nan("");
    }
    if (i == 0) continue;
    const int dx = cells[i].x - cells[i - 1].x, dy = cells[i].y - cells[i - 1].y;
    if (std::abs(dx) > 1 || std::abs(dy) > 1 || (!dx && !dy)) {
      ADD_FAILURE() << "step " << i << " is not a move to a neighbour";
      return std::nan("");
    }
    if (dx && dy && !DiagonalAllowed(g, cells[i - 1], cells[i])) {
      ADD_FAILURE() << "step " << i << " cuts a corner at (" << cells[i].x << ", " << cells[i].y << ")";
      return std::nan("");
    }
    length += (dx && dy) ? kSqrt2 : 1.0;
  }
  return length;
}

// One grid and one query. The seed fixes the random fill, and expectPath says whether the finished
// grid should connect start and goal.
struct GridCase {
  std::string name;
  int width, height;
  double blockedFraction;
  uint32_t seed;
  GridCell start, goal;
  // Applied after the random fill; the start and goal are opened first unless a case blocks them.
  void (*shape)(GridGraph&) = nullptr;
  bool expectPath = true;
};

// A full column with no gap, so nothing on the left can reach the right.
void WallAtX10(GridGraph& g) {
  for (int y = 0; y < g.height(); ++y) g.SetWalkable({10, y}, false);
}
// This cell and the one in BlockStart repeat the end points of the cases that use them; move one
// and the other has to follow.
void BlockGoal(GridGraph& g) { g.SetWalkable({30, 30}, false); }
void BlockStart(GridGraph& g) { g.SetWalkable({1, 1}, false); }
// One blocked side cell: the diagonal next to it costs sqrt 2, the legal way round costs 2.
void CornerTrap(GridGraph& g) {
  g.Fill(true);
  // Blocks one side of the step from (3, 3) to (4, 4), leaving the route through (3, 4).
  g.SetWalkable({4, 3}, false);
}
void DiagonalStaircase(GridGraph& g) {
  g.Fill(true);
  // Blocks the cells on both sides of the main diagonal. The only way across would be to squeeze
  // between two blocked corners, so a search that cuts corners finds a path where there is none.
  for (int i = 0; i < g.width() - 1; ++i) g.SetWalkable({i, i + 1}, false), g.SetWalkable({i + 1, i}, false);
}
void Ring(GridGraph& g) {
  g.Fill(true);
  // A closed square from 10 to 20, with the start at (15, 15) inside and the goal at (0, 0)
  // outside.
  for (int i = 10; i <= 20; ++i)
    for (GridCell c : {GridCell{i, 10}, GridCell{i, 20}, GridCell{10, i}, GridCell{20, i}}) g.SetWalkable(c, false);
}

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridSearchVsReference : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridSearchVsReference, SameCostAndLegalSteps) {
  const GridCase& c = GetParam();
  GridGraph g({{0, 0}, 1.0f, c.width, c.height});
  std::mt19937 rng(c.seed);
  std::uniform_real_distribution<double> u(0, 1);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) g.SetWalkable({x, y}, u(rng) >= c.blockedFraction);
  g.SetWalkable(c.start, true);
  g.SetWalkable(c.goal, true);
  // Runs after the ends are opened, so that a shape such as BlockGoal can close them again.
  if (c.shape) c.shape(g);

  const double reference =
      g.IsWalkable(c.start) && g.IsWalkable(c.goal) ? ReferenceCost(g, c.start, c.goal) : INFINITY;
  // Distributions may give different numbers under another standard library, so a seed can build
  // another grid there. Stopping here keeps such a case from looking like a search error.
  ASSERT_EQ(std::isfinite(reference), c.expectPath) << "the case does not build the grid it describes";
  GridSearch search;
  std::vector<GridCell> cells;
  for (auto mode : {GridSearch::Mode::AStar, GridSearch::Mode::JumpPoints}) {
    SCOPED_TRACE(mode == GridSearch::Mode::AStar ? "A*" : "jump points");
    // Twice on one searcher: the second query must not see the first one's stamps.
    for (int round = 0; round < 2; ++round) {
      const auto r = search.FindPath(g, c.start, c.goal, cells, mode);
      ASSERT_EQ(r.found, c.expectPath);
      if (!c.expectPath) {
        // The vector is reused between queries, so a failed search has to clear the path left by
        // an earlier one.
        EXPECT_TRUE(cells.empty());
        continue;
      }
      // The reported cost and the path are checked separately, since either could be wrong alone.
      // The tolerance absorbs rounding from adding the same steps in a different order.
      EXPECT_NEAR(r.cost(), reference, 1e-9);
      EXPECT_NEAR(CheckedLength(g, cells, c.start, c.goal), reference, 1e-9);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GridSearchVsReference,
    ::testing::Values(GridCase{"OpenSquare", 40, 40, 0.0, 1, {1, 1}, {30, 30}},
                      GridCase{"Sparse", 64, 48, 0.15, 2, {0, 0}, {63, 47}},
                      GridCase{"Dense", 64, 64, 0.30, 3, {2, 60}, {61, 3}},
                      GridCase{"DenseOtherSeed", 64, 64, 0.32, 4, {5, 5}, {50, 40}},
                      GridCase{"Wide", 200, 20, 0.2, 5, {0, 10}, {199, 10}},
                      GridCase{"Tall", 17, 150, 0.25, 6, {8, 0}, {8, 149}},
                      GridCase{"Ring", 31, 31, 0.0, 7, {15, 15}, {0, 0}, Ring, false},
                      GridCase{"NoneReachable", 40, 40, 0.1, 8, {1, 1}, {30, 30}, WallAtX10, false},
                      GridCase{"StartEqualsGoal", 40, 40, 0.2, 9, {12, 7}, {12, 7}},
                      GridCase{"GoalBlocked", 40, 40, 0.1, 10, {1, 1}, {30, 30}, BlockGoal, false},
                      GridCase{"StartBlocked", 40, 40, 0.1, 11, {1, 1}, {30, 30}, BlockStart, false},
                      GridCase{"CornerTrap", 9, 9, 0.0, 12, {3, 3}, {4, 4}, CornerTrap},
                      GridCase{"DiagonalStaircaseIsAWall", 16, 16, 0.0, 13, {0, 15}, {15, 0}, DiagonalStaircase, false},
                      GridCase{"Neighbours", 8, 8, 0.0, 14, {3, 3}, {4, 4}},
                      // Long straight runs, both ways, ending on the goal's row at odd distances.
                      GridCase{"SameRowRightward", 131, 9, 0.04, 15, {0, 4}, {129, 4}},
                      GridCase{"SameRowLeftward", 131, 9, 0.04, 16, {127, 4}, {3, 4}},
                      GridCase{"OpenRowsGoalOffRow", 77, 5, 0.0, 17, {76, 0}, {1, 3}}),
    [](const auto& info) { return info.param.name; });

// Many random pairs on one larger grid through one searcher, so stale stamps or heap
// leftovers from one query would show in a later one.
TEST(GridSearch, RandomPairsOnOneGridMatchTheReference) {
  GridGraph g({{0, 0}, 1.0f, 96, 96});
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> u(0, 1);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) g.SetWalkable({x, y}, u(rng) >= 0.28);
  std::uniform_int_distribution<int> coord(0, 95);
  // One searcher per mode, so each carries its leftovers through a whole run of its own kind; the
  // cases above mix both modes on one searcher.
  GridSearch astar, jump;
  std::vector<GridCell> cells;
  int reachable = 0;
  for (int i = 0; i < 40; ++i) {
    const GridCell s{coord(rng), coord(rng)}, t{coord(rng), coord(rng)};
    if (!g.IsWalkable(s) || !g.IsWalkable(t)) continue;
    const double reference = ReferenceCost(g, s, t);
    const auto a = astar.FindPath(g, s, t, cells);
    ASSERT_EQ(a.found, std::isfinite(reference));
    if (a.found) {
      EXPECT_NEAR(CheckedLength(g, cells, s, t), reference, 1e-9);
    }
    // Overwrites the A* path, so that path has to be checked before this call.
    const auto j = jump.FindPath(g, s, t, cells, GridSearch::Mode::JumpPoints);
    ASSERT_EQ(j.found, a.found);
    if (j.found) {
      EXPECT_NEAR(CheckedLength(g, cells, s, t), reference, 1e-9);
      ++reachable;
    }
  }
  // Pairs with a blocked end are skipped above, so without this floor the test could pass after
  // comparing next to nothing.
  EXPECT_GT(reachable, 10) << "the grid should leave most pairs connected";
}

}  // namespace
}  // namespace nav_test
