#pragma once
// The stick as the game screen carries it: shown while a ship is piloted or an AI ship is
// taken over, hidden when that ends (the control button, the piloted ship's removal, or the
// AI ship's removal through HideJoystick). Showing it switches the interface layout once and
// hides the hide button; hiding it shows the hide button again and leaves the layout be.
#include "engine/ui/CanvasGroup.h"
#include "game/input/Joystick.h"

namespace Quillon::UI {
class UIHideElements;
}

class PlayerJoystick : public Joystick {
 public:
  engine::Ref<engine::ui::CanvasGroup> joystickCanvasGroup;
  engine::Ref<engine::ui::CanvasGroup> uiShipCanvasGroup;
  engine::Ref<Quillon::UI::UIHideElements> hideElements;
  engine::Ref<engine::SceneObject> shootPrimaryButton;
  engine::Ref<engine::SceneObject> shootSecondaryButton;

  void ShowJoystick();
  void HideJoystick();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
