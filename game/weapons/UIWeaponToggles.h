#pragma once
// Keeps one weapon toggle and one category toggle on at a time across the weapon menu.
#include "engine/core/Core.h"
#include "game/ui/UIToggleMenuItem.h"

class UIWeaponToggles : public engine::Behaviour {
 public:
  engine::Ref<UIToggleMenuItem> weaponToggle;
  engine::Ref<UIToggleMenuItem> cateogryToggle;

  void SetToggle(UIToggleMenuItem* toggleMenuItem);
  void SetCategoryToggle(UIToggleMenuItem* toggleMenuItem);
  // Everything off without events, and the open sub-menu closed at once.
  void DisableSelections();

 private:
  static void SwitchOff(UIToggleMenuItem* item);
};
