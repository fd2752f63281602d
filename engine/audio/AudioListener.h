#pragma once
// Where the player's ears are: the game puts one on the main camera's object. The audio system
// follows the most recently enabled listener that is active.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Behaviour {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
