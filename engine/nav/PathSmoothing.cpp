#include "engine/nav/PathSmoothing.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

bool HasLineOfSight(const GridGraph& graph, glm::vec2 from, glm::vec2 to) {
  const glm::vec2 a = (from - graph.origin()) / graph.cellSize();
  const glm::vec2 b = (to - graph.origin()) / graph.cellSize();
  int x = int(std::floor(a.x)), y = int(std::floor(a.y));
  const int endX = int(std::floor(b.x)), endY = int(std::floor(b.y));
  if (!graph.IsWalkable({x, y}) || !graph.IsWalkable({endX, endY})) return false;
  const double dx = double(b.x) - double(a.x), dy = double(b.y) - double(a.y);
  const int stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0), stepY = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double deltaX = stepX ? 1.0 / std::abs(dx) : inf, deltaY = stepY ? 1.0 / std::abs(dy) : inf;
  double nextX = stepX > 0 ? (double(x) + 1.0 - a.x) * deltaX : (stepX < 0 ? (a.x - double(x)) * deltaX : inf);
  double nextY = stepY > 0 ? (double(y) + 1.0 - a.y) * deltaY : (stepY < 0 ? (a.y - double(y)) * deltaY : inf);
  // Rounding can leave the walk one step short of or past the end cell; bound it.
  for (int guard = std::abs(endX - x) + std::abs(endY - y) + 2; (x != endX || y != endY) && guard > 0; --guard) {
    // Passing within rounding of a corner counts as through it: both side cells must be open.
    if (std::abs(nextX - nextY) < 1e-9) {
      if (!graph.IsWalkable({x + stepX, y}) || !graph.IsWalkable({x, y + stepY})) return false;
      x += stepX;
      y += stepY;
      nextX += deltaX;
      nextY += deltaY;
    } else if (nextX < nextY) {
      x += stepX;
      nextX += deltaX;
    } else {
      y += stepY;
      nextY += deltaY;
    }
    if (!graph.IsWalkable({x, y})) return false;
  }
  return x == endX && y == endY;
}

void SmoothPath(const GridGraph& graph, const std::vector<GridCell>& cells, glm::vec2 start, glm::vec2 goal,
                std::vector<glm::vec2>& waypoints) {
  waypoints.clear();
  waypoints.push_back(start);
  if (cells.size() <= 1) {
    waypoints.push_back(goal);
    return;
  }
  // Candidates are the cell centres where the direction changes; each is visible from the
  // one before along the cell path, so falling back to it always keeps the way legal.
  glm::vec2 anchor = start;
  glm::vec2 previous = graph.CellCentre(cells.front());
  auto consider = [&](glm::vec2 candidate) {
    if (HasLineOfSight(graph, anchor, candidate)) return;
    waypoints.push_back(previous);
    anchor = previous;
  };
  for (size_t i = 1; i + 1 < cells.size(); ++i) {
    const int dx0 = cells[i].x - cells[i - 1].x, dy0 = cells[i].y - cells[i - 1].y;
    const int dx1 = cells[i + 1].x - cells[i].x, dy1 = cells[i + 1].y - cells[i].y;
    if (dx0 == dx1 && dy0 == dy1) continue;
    const glm::vec2 corner = graph.CellCentre(cells[i]);
    consider(corner);
    previous = corner;
  }
  const glm::vec2 last = graph.CellCentre(cells.back());
  consider(last);
  previous = last;
  consider(goal);
  waypoints.push_back(goal);
}

}  // namespace engine
