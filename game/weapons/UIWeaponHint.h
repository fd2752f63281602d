#pragma once
// The line above the weapon menu: tells the player what the selected weapon wants from them (a
// drag to aim, a tap, a hold), what to do when nothing is selected, and for a moment why a use
// was refused.
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "game/weapons/WeaponTemplate.h"

namespace Quillon::AI {
struct Faction;
}

namespace Quillon::Weapons {

class UIWeaponHint : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> text;

  static constexpr float kRefusalSeconds = 2.0f;

  static std::string HintFor(const WeaponTemplate* weapon);
  static std::string RefusalFor(const WeaponTemplate* weapon, int limit);
  // The weapon's name in the current language.
  static std::string WeaponName(const WeaponTemplate* weapon);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Refused(const WeaponTemplate* weapon, int limit);
  // The menu entry under the pointer whose weapon is not in the game yet, or null.
  static engine::SceneObject* UnavailableUnderPointer();

  engine::Ref<engine::SceneObject> hoverShown_;
  float refusalUntil_ = -1.0f;  // real time
  const WeaponTemplate* shown_ = nullptr;
  const AI::Faction* shownFaction_ = nullptr;  // chosen for placing ships
  bool initialised_ = false;
};

}  // namespace Quillon::Weapons
