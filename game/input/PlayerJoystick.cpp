/*
 * Shows and hides the stick's canvas group as control of a ship begins and ends. The events
 * subscribed in `OnEnable` lead to `ShowJoystick` or `HideJoystick`, which also switch the hide
 * button the opposite way. Subscriptions last just while the component is enabled.
 */
#include "game/input/PlayerJoystick.h"

#include "game/input/InputController.h"
#include "game/input/UIButtonControl.h"
#include "game/settings/ColourController.h"
#include "game/ui/UIHideElements.h"
#include "game/weapons/WeaponController.h"

using Quillon::Core::ColourController;
using Quillon::UI::UIButtonControl;
using Quillon::Weapons::WeaponController;

void PlayerJoystick::OnEnable() {
  Joystick::OnEnable();
  InputController::onAIShipOverridenE.Add(this, &PlayerJoystick::ShowJoystick);
  // A piloted ship carries two weapons; the weapons cannot reach the stick, so it is told here.
  WeaponController::onControllableWeaponUsedE.Add(
      [this] {
        // The button comes on here, not in `ShowJoystick`, so taking over an AI ship does not
        // switch it on.
        ShowSecondaryBtn(true);
        ShowJoystick();
      },
      this);
  UIButtonControl::onButtonPressedE.Add(this, &PlayerJoystick::HideJoystick);
  WeaponController::onControllableWeaponRemovedE.Add(this, &PlayerJoystick::HideJoystick);
}

// Every subscription was made with `this` as owner, the lambda included, so removal by owner finds
// them all. Without it the static events would keep calling a disabled stick.
void PlayerJoystick::OnDisable() {
  InputController::onAIShipOverridenE.RemoveOwner(this);
  WeaponController::onControllableWeaponUsedE.RemoveOwner(this);
  UIButtonControl::onButtonPressedE.RemoveOwner(this);
  WeaponController::onControllableWeaponRemovedE.RemoveOwner(this);
  Joystick::OnDisable();
}

void PlayerJoystick::ShowJoystick() {
  ColourController::SetCanvas(joystickCanvasGroup.get(), true);
  if (auto* h = hideElements.get()) {
    ColourController::SetCanvas(h->_uiHideButton.get(), false);
    h->SetLayout(0);
  }
}

void PlayerJoystick::HideJoystick() {
  ColourController::SetCanvas(joystickCanvasGroup.get(), false);
  if (auto* h = hideElements.get()) ColourController::SetCanvas(h->_uiHideButton.get(), true);
}
