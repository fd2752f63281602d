#pragma once
// Leaves the piloted ship: ends the player's controllable weapon, or hands an AI ship that
// was taken over back to its crew.
#include "game/ui/UIButton.h"

namespace Quillon::UI {

class UIButtonControl : public UIButton {
 public:
  static inline engine::Event<> onButtonPressedE;

  void OnButtonPressed() override;
};

}  // namespace Quillon::UI
