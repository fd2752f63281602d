#pragma once
// Keeps the weapon menu in step with selections made elsewhere (the number keys, Escape):
// the matching weapon toggle shows as on, without raising its change event.
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Toggle.h"

class UIWeaponToggles;
class UIToggleMenuItem;
namespace Quillon::Weapons {
struct WeaponTemplate;
}

class UIWeaponSelectionFollower : public engine::Behaviour {
 public:
  struct Entry {
    const Quillon::Weapons::WeaponTemplate* weapon = nullptr;
    engine::Ref<UIToggleMenuItem> item;
  };
  engine::Ref<UIWeaponToggles> toggles;
  std::vector<Entry> entries;

 protected:
  void LateUpdate() override;

 private:
  const Quillon::Weapons::WeaponTemplate* shown_ = nullptr;
};
