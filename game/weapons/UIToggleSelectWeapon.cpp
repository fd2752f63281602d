#include "game/weapons/UIToggleSelectWeapon.h"

#include "game/weapons/WeaponController.h"

namespace Quillon::Weapons {

void UIToggleSelectWeapon::ToggleValueChanged(engine::ui::Toggle* inputToggle) {
  UIToggle::ToggleValueChanged(inputToggle);
  if (!inputToggle) return;
  if (inputToggle->isOn()) {
    WeaponController::SelectFaction(nullptr);
    WeaponController::SelectWeapon(weapon);
  } else if (!showingInitialState) {
    // Every toggle shows its state once at start; an off one must not clear another's choice.
    WeaponController::SelectWeapon(nullptr);
  }
}

}  // namespace Quillon::Weapons
