#pragma once
// What the terraformer paints with: the creator, reached through Service<PlanetBrush> while a
// creation scenario runs, so the weapons need not know the creator.
#include <glm/glm.hpp>

namespace Quillon::Weapons {

class PlanetBrush {
 public:
  virtual ~PlanetBrush() = default;
  // One brush stroke at a world position.
  virtual void PaintAt(glm::vec2 position) = 0;
};

}  // namespace Quillon::Weapons
