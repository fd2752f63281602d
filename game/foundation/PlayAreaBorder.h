#pragma once
// The play area's border as the subsystems below it see it: its scale, its radius and which
// objects belong to it. The border of the game scene provides it (Service<PlayAreaBorder>);
// without one the play area is the default disc of PlayArea::kRadius.
#include <span>

#include "engine/core/Core.h"

namespace engine {
class Collider2D;
}

namespace Quillon::Utilities {

class PlayAreaBorder {
 public:
  virtual ~PlayAreaBorder() = default;
  // Scale of the border (1 for the default radius).
  virtual float BorderScale() const = 0;
  // Radius of the play area in world units.
  virtual float TotalBorderSize() const = 0;
  virtual bool IsBorder(const engine::SceneObject& object) const = 0;
  // Every collider of the border, for pairs that must pass through it.
  virtual std::span<const engine::Ref<engine::Collider2D>> BorderColliders() const = 0;
};

}  // namespace Quillon::Utilities
