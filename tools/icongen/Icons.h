#pragma once
// The game's interface icons as distance functions over a cell from (-1, -1) to (1, 1).
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace icongen {

struct IconShape {
  std::string name;
  std::function<float(glm::vec2)> distance;
};

const std::vector<IconShape>& AllIcons();

}  // namespace icongen
