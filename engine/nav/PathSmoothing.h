#pragma once
// Line of sight over a GridGraph and string pulling of a cell path into world waypoints.
// A sight line may cross a cell corner only where both cells beside the corner are
// walkable, the same rule the search keeps for diagonal steps.
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/GridGraph.h"

namespace engine {

// True when every cell the segment between two world points passes through is walkable.
bool HasLineOfSight(const GridGraph& graph, glm::vec2 from, glm::vec2 to);

// Waypoints from `start` to `goal` along a legal cell path (start cell first): the start,
// the cell centres where the way must turn, and the goal. Always at least two points.
void SmoothPath(const GridGraph& graph, const std::vector<GridCell>& cells, glm::vec2 start, glm::vec2 goal,
                std::vector<glm::vec2>& waypoints);

}  // namespace engine
