/*
 * Passes a press on to a window: what the window needs is set on it first, then its transition is
 * triggered.
 */
#include "game/ui/UIButtonTriggerTween.h"

#include "game/ui/UIToggleMenuItem.h"

namespace Quillon::Tween {

void UIButtonTriggerTween::OnButtonPressed() {
  UIButton::OnButtonPressed();
  WindowTween* w = windowTween.get();
  if (!w) return;
  // Replaces whatever callback the window held, even with an empty one, so an action left by
  // another button does not run for this press.
  w->onFinishedEvent = onFinishedTweenEvent;
  w->TriggerTransition(exitTween);
}

void UIButtonTriggerTweenImage::OnButtonPressed() {
  // Must precede the base call, which triggers the transition.
  if (WindowTween* w = windowTween.get(); w && image) w->buttonImage = image;
  UIButtonTriggerTween::OnButtonPressed();
}

void UIButtonTriggerTweenImage::TriggerButtonPressed(bool trigger) {
  if (trigger) {
    OnButtonPressed();
    return;
  }
  if (auto* item = GetComponent<UIToggleMenuItem>()) item->SetColour(false);
}

}  // namespace Quillon::Tween
