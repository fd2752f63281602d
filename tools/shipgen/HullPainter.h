#pragma once
// Paints one hull sprite from its outline: a plated body shaded darker towards its edges, a
// trim band of the faction's colour along the outline, a lit spine, a glass cockpit, dark
// muzzles and glowing engines. The sprite's centre is the ship's origin.
#include <vector>

#include <glm/glm.hpp>

#include "engine/codec/Png.h"

namespace shipgen {

struct HullStyle {
  std::vector<glm::vec2> outline;
  std::vector<glm::vec2> muzzles;
  std::vector<glm::vec2> engines;
  glm::vec3 base{0.5f};
  glm::vec3 trim{1.0f};
  glm::vec3 glow{1.0f};
  glm::vec2 cockpit{0.0f};
};

engine::codec::Image PaintHull(const HullStyle& style, float pixelsPerUnit);

}  // namespace shipgen
