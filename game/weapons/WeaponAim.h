#pragma once
// The player's aim drag as weapons read it: the drag's ends in world units and the camera size
// it was made at. The input controller hands it to the weapon controller, which gives it to
// each weapon it makes, so weapons never read the input controller.
#include <glm/glm.hpp>

namespace Quillon::Weapons {

struct WeaponAim {
  glm::vec2 start{0.0f};
  glm::vec2 end{0.0f};
  bool provided = false;  // the last release was a drag long enough to aim with
  float cameraSize = 100.0f;
};

}  // namespace Quillon::Weapons
