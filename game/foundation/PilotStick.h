#pragma once
// What the player steers a piloted craft with: the on-screen stick, which also reads the keys
// and the gamepad. Weapons that fly (the worm) reach it through Service<PilotStick>; without
// one in the scene they read the keys themselves.
#include <glm/glm.hpp>

namespace Quillon::Utilities {

struct PilotStick {
  virtual ~PilotStick() = default;
  // Length 0..2.
  virtual glm::vec2 StickAmount() const = 0;
};

}  // namespace Quillon::Utilities
