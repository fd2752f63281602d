#pragma once
// The line along the top of the game screen: tells the player what the selected weapon wants
// from them (a drag to aim, a tap, a hold), and what to do when nothing is selected.
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "game/weapons/WeaponTemplate.h"

namespace Quillon::Weapons {

class UIWeaponHint : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> text;

  static std::string HintFor(const WeaponTemplate* weapon);

 protected:
  void LateUpdate() override;

 private:
  const WeaponTemplate* shown_ = nullptr;
  bool initialised_ = false;
};

}  // namespace Quillon::Weapons
