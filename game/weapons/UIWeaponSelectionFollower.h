#pragma once
// Keeps the weapon menu in step with selections made elsewhere (the number keys, Escape):
// the matching weapon toggle shows as on, without raising its change event, and the keyboard
// focus moves to it, so the arrow keys go on from the weapon in hand. While its row is folded
// away the focus goes to its category, from where Return opens it.
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Toggle.h"

class UIWeaponToggles;
class UIToggleMenuItem;
namespace Quillon::Weapons {
struct WeaponTemplate;
}
namespace Quillon::Tween {
class ScaleTween;
}

class UIWeaponSelectionFollower : public engine::Behaviour {
 public:
  struct Entry {
    const Quillon::Weapons::WeaponTemplate* weapon = nullptr;
    engine::Ref<UIToggleMenuItem> item;
    // The category toggle whose row holds the weapon, and that row's tween.
    engine::Ref<engine::SceneObject> category;
    engine::Ref<Quillon::Tween::ScaleTween> row;
  };
  engine::Ref<UIWeaponToggles> toggles;
  std::vector<Entry> entries;

 protected:
  void LateUpdate() override;

 private:
  static void MoveFocus(const Entry& e);
  const Quillon::Weapons::WeaponTemplate* shown_ = nullptr;
};
