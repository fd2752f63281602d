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
  // While a faction is chosen for placing ships.
  static constexpr const char* kShipHint = "Tap in space to place a ship of that faction";

  static std::string HintFor(const WeaponTemplate* weapon);
  static std::string RefusalFor(const WeaponTemplate* weapon, int limit);
  // Each text is a whole sentence with numbered places ({0}, {1}) filled in afterwards, so a
  // translation can put the weapon's name wherever its language wants it.
  static std::string Format(std::string_view text, std::string_view arg0, std::string_view arg1 = {});
  // The name players read: the asset's name with spaces for underscores.
  static std::string DisplayName(const WeaponTemplate& weapon);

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
  const AI::Faction* shownFaction_ = nullptr;
  bool initialised_ = false;
};

}  // namespace Quillon::Weapons
