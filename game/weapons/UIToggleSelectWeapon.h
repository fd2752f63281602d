#pragma once
// A weapon menu toggle: switched on it selects its weapon, switched off it clears the selection.
#include "game/ui/UIToggle.h"
#include "game/weapons/WeaponTemplate.h"

namespace Quillon::Weapons {

class UIToggleSelectWeapon : public UIToggle {
 public:
  const WeaponTemplate* weapon = nullptr;

  void ToggleValueChanged(engine::ui::Toggle* inputToggle) override;
};

}  // namespace Quillon::Weapons
