#pragma once
// Writes the game's version into the text element on its object.
#include "engine/core/Core.h"

namespace Quillon::UI::Menu {

class UIVersion : public engine::Behaviour {
 protected:
  void Awake() override;
};

}  // namespace Quillon::UI::Menu
