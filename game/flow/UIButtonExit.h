/*
 * Raises one event shared by all instances, after the base press handling, and only when something
 * listens.
 */
#pragma once
// The menu's Exit button.
#include "game/ui/UIButton.h"

namespace Quillon::UI {

class UIButtonExit : public UIButton {
 public:
  static inline engine::Event<> onButtonPressedE;

  void OnButtonPressed() override {
    UIButton::OnButtonPressed();
    if (onButtonPressedE.HasListeners()) onButtonPressedE.Raise();
  }
};

}  // namespace Quillon::UI
