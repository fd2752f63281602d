#pragma once
// A button that opens or closes a window and attaches an action to the end of its animation.
#include <functional>

#include "game/ui/UIButton.h"
#include "game/ui/WindowTween.h"

namespace Quillon::Tween {

class UIButtonTriggerTween : public UI::UIButton {
 public:
  engine::Ref<WindowTween> windowTween;
  bool exitTween = false;
  std::function<void()> onFinishedTweenEvent;

  void OnButtonPressed() override;
};

class UIButtonTriggerTweenImage : public UIButtonTriggerTween {
 public:
  engine::Ref<engine::ui::Image> image;

  void OnButtonPressed() override;
  // True acts as a press; false switches off the toggle menu item on this object.
  void TriggerButtonPressed(bool trigger);
};

}  // namespace Quillon::Tween
