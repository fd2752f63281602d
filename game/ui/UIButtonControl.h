#pragma once
// Leaves the piloted ship: ends the player's controllable weapon, or hands an AI ship that
// was taken over back to its crew.
#include "game/ui/UIButton.h"

namespace Quillon::UI {

class UIButtonControl : public UIButton {
 public:
  static inline engine::Event<> onButtonPressedE;
  // Seam to the AI ship: clears its controlsOverriden flag.
  static inline void (*releaseShipControls)(engine::SceneObject& ship) = nullptr;

  void OnButtonPressed() override;
};

}  // namespace Quillon::UI
