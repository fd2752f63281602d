#pragma once
// The hide-interface button: asks the hide controller to toggle, unless a fade is running.
#include "game/ui/UIButton.h"

namespace Quillon::UI {

class UIHideElements;

class UIButtonHideElements : public UIButton {
 public:
  static inline engine::Event<int> onButtonPressedE;

  engine::Ref<UIHideElements> _uiHideElements;

  void OnButtonPressed() override;
};

}  // namespace Quillon::UI
