/*
 * Turns widget events into the one global button-pressed event; the tokens kept in Awake are what
 * OnDestroy needs to unsubscribe.
 */
#include "game/ui/UIButton.h"

namespace Quillon::UI {

void UIButton::Awake() {
  btn = GetComponent<engine::ui::Button>();
  // The call is virtual, so a click runs the subclass's override.
  if (engine::ui::Button* b = btn.get()) clickToken_ = b->onClick.Add([this] { OnButtonPressed(); });
  if (engine::ui::Toggle* t = GetComponent<engine::ui::Toggle>()) {
    toggle_ = t;
    // A toggle change raises the event directly and does not go through OnButtonPressed, so a
    // subclass's action does not run for it.
    toggleToken_ = t->onValueChanged.Add([](bool) {
      if (onUIButtonPressedE.HasListeners()) onUIButtonPressedE.Raise();
    });
  }
}

void UIButton::OnDestroy() {
  if (engine::ui::Button* b = btn.get()) b->onClick.Remove(clickToken_);
  if (engine::ui::Toggle* t = toggle_.get()) t->onValueChanged.Remove(toggleToken_);
}

void UIButton::OnButtonPressed() {
  if (onUIButtonPressedE.HasListeners()) onUIButtonPressedE.Raise();
}

}  // namespace Quillon::UI
