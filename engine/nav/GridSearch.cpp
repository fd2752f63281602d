#include "engine/nav/GridSearch.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

constexpr double kSqrt2 = 1.4142135623730951;
constexpr uint32_t kNone = 0xFFFFFFFFu;

// f = cardinal + diagonal * sqrt2 from integer step counts, so equal costs give bit-equal
// doubles and the bits of a positive double order like its value.
inline uint64_t MakeKey(uint32_t fCardinal, uint32_t fDiagonal) {
  return std::bit_cast<uint64_t>(double(fCardinal) + double(fDiagonal) * kSqrt2);
}

inline int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

void GridSearch::Shrink() {
  std::vector<Node>().swap(nodes_);
  std::vector<HeapEntry>().swap(heap_);
  std::vector<uint32_t>().swap(hot_);
  generation_ = 0;
}

void GridSearch::Prepare(const GridGraph& graph) {
  if (nodes_.size() != graph.paddedSize()) {
    nodes_.assign(graph.paddedSize(), Node{0, 0, 0, 0});
    generation_ = 0;
  }
  if (++generation_ >= 0x7FFFFFFFu) {
    for (Node& n : nodes_) n.stamp = 0;
    generation_ = 1;
  }
  heap_.clear();
  hot_.clear();
  hotKey_ = ~uint64_t(0);
}

// A 4-ary heap: half the levels of a binary one, and the four children share a cache line.
void GridSearch::Push(uint64_t key, uint32_t index) {
  // With a consistent heuristic no key falls below the last one taken, and on open ground
  // most equal it: those skip the heap, last in first out, which also prefers the nodes
  // furthest from the start among equally good ones.
  if (key == hotKey_) {
    hot_.push_back(index);
    return;
  }
  heap_.push_back({key, index});
  HeapEntry* h = heap_.data();
  size_t i = heap_.size() - 1;
  while (i > 0) {
    const size_t p = (i - 1) >> 2;
    if (h[p].key <= key) break;
    h[i] = h[p];
    i = p;
  }
  h[i] = {key, index};
}

uint32_t GridSearch::Pop() {
  if (!hot_.empty()) {
    const uint32_t index = hot_.back();
    hot_.pop_back();
    return index;
  }
  HeapEntry* h = heap_.data();
  const HeapEntry top = h[0];
  const HeapEntry last = heap_.back();
  heap_.pop_back();
  hotKey_ = top.key;
  const size_t n = heap_.size();
  if (n == 0) return top.index;
  size_t i = 0;
  for (;;) {
    const size_t first = 4 * i + 1;
    if (first >= n) break;
    size_t best = first;
    if (first + 3 < n) {
      const size_t a = h[first + 1].key < h[first].key ? first + 1 : first;
      const size_t b = h[first + 3].key < h[first + 2].key ? first + 3 : first + 2;
      best = h[b].key < h[a].key ? b : a;
    } else {
      for (size_t c = first + 1; c < n; ++c) best = h[c].key < h[best].key ? c : best;
    }
    if (last.key <= h[best].key) break;
    h[i] = h[best];
    i = best;
  }
  h[i] = last;
  return top.index;
}

void GridSearch::Open(uint32_t index, uint32_t parent, uint32_t cardinal, uint32_t diagonal, int dx, int dy) {
  Node& n = nodes_[index];
  n.stamp = generation_ * 2;
  n.parent = parent;
  n.cardinal = cardinal;
  n.diagonal = diagonal;
  dx = std::abs(dx);
  dy = std::abs(dy);
  const uint32_t hd = uint32_t(std::min(dx, dy));
  const uint32_t hc = uint32_t(std::max(dx, dy)) - hd;
  Push(MakeKey(cardinal + hc, diagonal + hd), index);
}

bool GridSearch::RunAStar(const uint8_t* cells, int stride, uint32_t start, uint32_t goal, uint32_t& expanded) {
  const uint32_t open = generation_ * 2, closed = open + 1;
  const int s = stride;
  Node* nodes = nodes_.data();
  const int gx = int(goal % uint32_t(s)), gy = int(goal / uint32_t(s));
  Open(start, kNone, 0, 0, int(start % uint32_t(s)) - gx, int(start / uint32_t(s)) - gy);
  while (!heap_.empty() || !hot_.empty()) {
    const uint32_t v = Pop();
    Node& nv = nodes[v];
    if (nv.stamp == closed) continue;
    nv.stamp = closed;
    ++expanded;
    if (v == goal) return true;
    const uint32_t c = nv.cardinal, d = nv.diagonal;
    const int rx = int(v % uint32_t(s)) - gx, ry = int(v / uint32_t(s)) - gy;
    // Relaxes one neighbour; a longer way to an open node is dropped without touching the heap.
    auto relax = [&](uint32_t u, uint32_t nc, uint32_t nd, int ox, int oy) {
      const Node& nu = nodes[u];
      if (nu.stamp == closed) return;
      if (nu.stamp == open &&
          double(int64_t(nc) - int64_t(nu.cardinal)) + double(int64_t(nd) - int64_t(nu.diagonal)) * kSqrt2 >= 0.0)
        return;
      Open(u, v, nc, nd, rx + ox, ry + oy);
    };
    const bool e = cells[v + 1], w = cells[v - 1], n = cells[v + s], so = cells[v - s];
    if (e) relax(v + 1, c + 1, d, 1, 0);
    if (w) relax(v - 1, c + 1, d, -1, 0);
    if (n) relax(v + s, c + 1, d, 0, 1);
    if (so) relax(v - s, c + 1, d, 0, -1);
    if (e && n && cells[v + s + 1]) relax(v + s + 1, c, d + 1, 1, 1);
    if (w && n && cells[v + s - 1]) relax(v + s - 1, c, d + 1, -1, 1);
    if (e && so && cells[v - s + 1]) relax(v - s + 1, c, d + 1, 1, -1);
    if (w && so && cells[v - s - 1]) relax(v - s - 1, c, d + 1, -1, -1);
  }
  return false;
}

// Jumps from `from` one step at a time in (dx, dy) and returns the first cell that must be
// expanded (the goal, or one with a neighbour only reachable through it), or kNone.
uint32_t GridSearch::Jump(const uint8_t* cells, int stride, uint32_t from, int dx, int dy, uint32_t goal) const {
  const int s = stride;
  int64_t v = from;
  if (dy == 0) {
    // Eight cells a step: a byte of `stop` is set where the cell is blocked or a side cell
    // opens up behind it (a forced neighbour). Rows end in blocked border cells, and the grid
    // keeps readable bytes past both ends, so the loads never leave it.
    constexpr uint64_t ones = 0x0101010101010101ull;
    const bool goalRow = goal / uint32_t(s) == uint32_t(v) / uint32_t(s);
    auto load = [cells](int64_t at) {
      uint64_t w;
      std::memcpy(&w, cells + at, 8);
      return w;
    };
    for (;;) {
      const int64_t first = dx > 0 ? v + 1 : v - 8;  // the eight cells ahead, lowest address first
      const uint64_t stop = ((load(first) ^ ones) | (load(first + s) & ~load(first + s - dx)) |
                             (load(first - s) & ~load(first - s - dx))) & ones;
      int64_t hit = -1;
      if (stop) hit = dx > 0 ? first + std::countr_zero(stop) / 8 : first + (63 - std::countl_zero(stop)) / 8;
      if (goalRow && (dx > 0 ? (int64_t(goal) > v && (hit < 0 || int64_t(goal) <= hit) && int64_t(goal) < first + 8)
                             : (int64_t(goal) < v && (hit < 0 || int64_t(goal) >= hit) && int64_t(goal) >= first)))
        return goal;
      if (hit >= 0) return cells[hit] ? uint32_t(hit) : kNone;
      v += 8 * dx;
    }
  }
  const int step = dy * s;
  if (dx == 0) {
    for (;;) {
      v += step;
      if (!cells[v]) return kNone;
      if (uint32_t(v) == goal) return uint32_t(v);
      if ((cells[v + 1] && !cells[v + 1 - step]) || (cells[v - 1] && !cells[v - 1 - step])) return uint32_t(v);
    }
  }
  for (;;) {
    if (!cells[v + dx] || !cells[v + step] || !cells[v + dx + step]) return kNone;
    v += dx + step;
    if (uint32_t(v) == goal) return uint32_t(v);
    if (Jump(cells, stride, uint32_t(v), dx, 0, goal) != kNone || Jump(cells, stride, uint32_t(v), 0, dy, goal) != kNone)
      return uint32_t(v);
  }
}

bool GridSearch::RunJumpPoints(const uint8_t* cells, int stride, uint32_t start, uint32_t goal, uint32_t& expanded) {
  const uint32_t open = generation_ * 2, closed = open + 1;
  const int s = stride;
  Node* nodes = nodes_.data();
  const int gx = int(goal % uint32_t(s)), gy = int(goal / uint32_t(s));
  Open(start, kNone, 0, 0, int(start % uint32_t(s)) - gx, int(start / uint32_t(s)) - gy);
  int dirs[8][2];
  while (!heap_.empty() || !hot_.empty()) {
    const uint32_t v = Pop();
    Node& nv = nodes[v];
    if (nv.stamp == closed) continue;
    nv.stamp = closed;
    ++expanded;
    if (v == goal) return true;
    const int x = int(v % uint32_t(s)), y = int(v / uint32_t(s));
    int count = 0;
    if (nv.parent == kNone) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx || dy) dirs[count][0] = dx, dirs[count++][1] = dy;
    } else {
      const int dx = Sign(x - int(nv.parent % uint32_t(s))), dy = Sign(y - int(nv.parent / uint32_t(s)));
      if (dx && dy) {
        dirs[count][0] = dx, dirs[count++][1] = 0;
        dirs[count][0] = 0, dirs[count++][1] = dy;
        dirs[count][0] = dx, dirs[count++][1] = dy;
      } else if (dx) {
        dirs[count][0] = dx, dirs[count++][1] = 0;
        for (int side : {1, -1})
          if (cells[v + side * s] && !cells[v + side * s - dx]) {
            dirs[count][0] = 0, dirs[count++][1] = side;
            dirs[count][0] = dx, dirs[count++][1] = side;
          }
      } else {
        dirs[count][0] = 0, dirs[count++][1] = dy;
        for (int side : {1, -1})
          if (cells[v + side] && !cells[v + side - dy * s]) {
            dirs[count][0] = side, dirs[count++][1] = 0;
            dirs[count][0] = side, dirs[count++][1] = dy;
          }
      }
    }
    for (int i = 0; i < count; ++i) {
      const int dx = dirs[i][0], dy = dirs[i][1];
      const uint32_t u = Jump(cells, stride, v, dx, dy, goal);
      if (u == kNone) continue;
      const Node& nu = nodes[u];
      if (nu.stamp == closed) continue;
      const int ux = int(u % uint32_t(s)), uy = int(u / uint32_t(s));
      const uint32_t steps = uint32_t(std::max(std::abs(ux - x), std::abs(uy - y)));
      const uint32_t nc = nv.cardinal + ((dx && dy) ? 0 : steps);
      const uint32_t nd = nv.diagonal + ((dx && dy) ? steps : 0);
      if (nu.stamp == open &&
          double(int64_t(nc) - int64_t(nu.cardinal)) + double(int64_t(nd) - int64_t(nu.diagonal)) * kSqrt2 >= 0.0)
        continue;
      Open(u, v, nc, nd, ux - gx, uy - gy);
    }
  }
  return false;
}

GridSearchResult GridSearch::FindPath(const GridGraph& graph, GridCell start, GridCell goal,
                                      std::vector<GridCell>& cells, Mode mode) {
  cells.clear();
  GridSearchResult result;
  if (!graph.IsWalkable(start) || !graph.IsWalkable(goal)) return result;
  if (start == goal) {
    cells.push_back(start);
    result.found = true;
    return result;
  }
  Prepare(graph);
  const uint32_t s = graph.Index(start), g = graph.Index(goal);
  const bool found = mode == Mode::JumpPoints ? RunJumpPoints(graph.data(), graph.stride(), s, g, result.expanded)
                                              : RunAStar(graph.data(), graph.stride(), s, g, result.expanded);
  if (!found) return result;
  result.found = true;
  result.cardinalSteps = nodes_[g].cardinal;
  result.diagonalSteps = nodes_[g].diagonal;
  // Parents are neighbours after A* and lie on a straight or diagonal line after jumps:
  // walk each link one cell at a time, goal first, then reverse.
  const int stride = graph.stride();
  for (uint32_t v = g; v != s;) {
    const uint32_t p = nodes_[v].parent;
    const int dx = Sign(int(p % uint32_t(stride)) - int(v % uint32_t(stride)));
    const int dy = Sign(int(p / uint32_t(stride)) - int(v / uint32_t(stride)));
    const int64_t step = dx + int64_t(dy) * stride;
    for (int64_t c = v; uint32_t(c) != p; c += step) cells.push_back(graph.CellOf(uint32_t(c)));
    v = p;
  }
  cells.push_back(start);
  std::reverse(cells.begin(), cells.end());
  return result;
}

}  // namespace engine
