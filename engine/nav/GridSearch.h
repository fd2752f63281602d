#pragma once
// Optimal 8-way A* over a GridGraph: octile distance, diagonal steps only where both
// side cells are walkable (no corner cutting). Node records carry a generation stamp, so a
// query clears nothing; the open list is a 4-ary heap kept between queries. Once a searcher
// has seen a grid of a given size it no longer allocates.
//
// Costs are counted as (cardinal steps, diagonal steps), so equal-cost paths compare equal
// exactly; among nodes of equal f the newest goes first, which keeps the search on one line
// of the many equally short ones on open ground instead of flooding all of them.
#include <cstdint>
#include <vector>

#include "engine/nav/GridGraph.h"

namespace engine {

struct GridSearchResult {
  bool found = false;
  uint32_t cardinalSteps = 0;
  uint32_t diagonalSteps = 0;
  uint32_t expanded = 0;  // nodes closed
  // Length in cells; multiply by the cell size for world units.
  double cost() const { return double(cardinalSteps) + double(diagonalSteps) * 1.4142135623730951; }
};

class GridSearch {
 public:
  enum class Mode : uint8_t {
    AStar,
    // Jump points: the same optimal paths, fewer heap operations on open ground.
    JumpPoints,
  };

  // Writes the cells of a shortest path into `cells`, start first and goal last (one cell
  // when they coincide); clears it when there is none. Start and goal must be walkable.
  GridSearchResult FindPath(const GridGraph& graph, GridCell start, GridCell goal, std::vector<GridCell>& cells,
                            Mode mode = Mode::AStar);

  // Drops node memory; the next query allocates again.
  void Shrink();

 private:
  struct Node {
    uint32_t stamp;   // 2 * generation while open, + 1 once closed
    uint32_t parent;  // padded index
    uint32_t cardinal;
    uint32_t diagonal;
  };
  struct HeapEntry {
    uint64_t key;
    uint32_t index;
  };

  void Prepare(const GridGraph& graph);
  void Push(uint64_t key, uint32_t index);
  uint32_t Pop();
  bool RunAStar(const uint8_t* cells, int stride, uint32_t start, uint32_t goal, uint32_t& expanded);
  bool RunJumpPoints(const uint8_t* cells, int stride, uint32_t start, uint32_t goal, uint32_t& expanded);
  uint32_t Jump(const uint8_t* cells, int stride, uint32_t from, int dx, int dy, uint32_t goal) const;
  void Open(uint32_t index, uint32_t parent, uint32_t cardinal, uint32_t diagonal, int dxToGoal, int dyToGoal);

  std::vector<Node> nodes_;
  std::vector<HeapEntry> heap_;
  std::vector<uint32_t> hot_;  // open nodes whose key equals hotKey_, the smallest
  uint64_t hotKey_ = ~uint64_t(0);
  uint32_t generation_ = 0;
};

}  // namespace engine
