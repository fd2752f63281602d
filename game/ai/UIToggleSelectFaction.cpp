/*
 * Turns a menu toggle's changes into WeaponController selections.
 */
#include "game/ai/UIToggleSelectFaction.h"

#include "game/weapons/WeaponController.h"

namespace Quillon::AI {

using Weapons::WeaponController;

void UIToggleSelectFaction::ToggleValueChanged(engine::ui::Toggle* inputToggle) {
  UIToggle::ToggleValueChanged(inputToggle);
  if (!inputToggle) return;
  if (inputToggle->isOn()) {
    WeaponController::SelectWeapon(nullptr);
    // Switching off clears the selection only while it is still this faction, so another toggle's
    // newer choice survives.
    WeaponController::SelectFaction(faction);
  } else if (!showingInitialState && WeaponController::_selectedFaction == faction) {
    WeaponController::SelectFaction(nullptr);
  }
}

}  // namespace Quillon::AI
