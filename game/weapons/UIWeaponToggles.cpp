/*
 * Remembers the last weapon item and the last category item, and switches the old one off when
 * another takes its place. The two are independent of each other.
 */
#include "game/weapons/UIWeaponToggles.h"

#include "game/ui/ScaleTween.h"

void UIWeaponToggles::SwitchOff(UIToggleMenuItem* item) {
  if (!item) return;
  // No change event, so switching an item off does not run its listeners.
  if (engine::ui::Toggle* t = item->_thisToggle.get()) t->SetIsOnWithoutNotify(false);
  item->RestoreOriginalColours();
}

void UIWeaponToggles::SetToggle(UIToggleMenuItem* item) {
  // Setting the same item again leaves it on; null switches the old one off and leaves none
  // remembered.
  if (weaponToggle && weaponToggle.get() != item) SwitchOff(weaponToggle.get());
  weaponToggle = item;
}

void UIWeaponToggles::SetCategoryToggle(UIToggleMenuItem* item) {
  if (cateogryToggle && cateogryToggle.get() != item) SwitchOff(cateogryToggle.get());
  cateogryToggle = item;
}

void UIWeaponToggles::DisableSelections() {
  SwitchOff(weaponToggle.get());
  if (UIToggleMenuItem* c = cateogryToggle.get()) {
    SwitchOff(c);
    if (auto* tween = c->GetComponent<Quillon::Tween::ScaleTween>()) tween->TriggerTransitionInstant();
  }
}
