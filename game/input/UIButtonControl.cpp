/*
 * Ends whichever kind of control is active when the button is pressed, releasing the camera and
 * restarting the follow zoom in both cases. The two checks are independent.
 */
#include "game/input/UIButtonControl.h"

#include "game/input/CameraControl.h"
#include "game/input/InputController.h"
#include "game/weapons/WeaponController.h"

namespace Quillon::UI {

using Weapons::WeaponController;

void UIButtonControl::OnButtonPressed() {
  UIButton::OnButtonPressed();
  if (WeaponController* wc = WeaponController::instanceExists() ? WeaponController::instance() : nullptr)
    if (Weapons::Weapon* ship = wc->IsShipInScene()) {
      CameraControl::SetShip(nullptr, false);
      ship->OnExitWeapon();
      InputController::InitialFollowZoomReached = false;
    }
  if (WeaponController::_aiShip) {
    CameraControl::SetShip(nullptr, false);
    // Cleared before the event is raised, so listeners already find no AI ship under control.
    WeaponController::_aiShip.Reset();
    InputController::InitialFollowZoomReached = false;
    if (onButtonPressedE.HasListeners()) onButtonPressedE.Raise();
  }
}

}  // namespace Quillon::UI
