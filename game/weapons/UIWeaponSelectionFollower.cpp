#include "game/weapons/UIWeaponSelectionFollower.h"

#include "engine/ui/EventSystem.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/UIToggle.h"
#include "game/ui/UIToggleMenuItem.h"
#include "game/weapons/UIWeaponToggles.h"
#include "game/weapons/WeaponController.h"

void UIWeaponSelectionFollower::LateUpdate() {
  const auto* selected = Quillon::Weapons::WeaponController::_selectedWeapon;
  if (selected == shown_) return;
  shown_ = selected;
  UIWeaponToggles* t = toggles.get();
  if (!t) return;
  for (const Entry& e : entries) {
    UIToggleMenuItem* item = e.item.get();
    if (!item || !item->_thisToggle) continue;
    const bool on = selected && e.weapon == selected;
    if (item->_thisToggle->isOn() == on) continue;
    item->_thisToggle->SetIsOnWithoutNotify(on);
    item->SetColour(on);
    // Only the base recolouring: the selection is already what it should be.
    if (UIToggle* ut = item->GetComponent<UIToggle>()) ut->UIToggle::ToggleValueChanged(item->_thisToggle.get());
    if (on) {
      t->SetToggle(item);
      MoveFocus(e);
    }
  }
}

void UIWeaponSelectionFollower::MoveFocus(const Entry& e) {
  engine::ui::EventSystem* es = engine::ui::EventSystem::current();
  if (!es) return;
  const Quillon::Tween::ScaleTween* row = e.row.get();
  // An entry of a folded or folding row cannot be seen or used, so it cannot hold the focus.
  const bool rowOpen = !row || (row->CheckOpen() && row->CheckIdle());
  engine::SceneObject* target = rowOpen ? &e.item->sceneObject() : e.category.get();
  if (target) es->SetSelectedGameObject(target);
}
