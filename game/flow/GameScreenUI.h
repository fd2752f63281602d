#pragma once
// Builds the game screen's weapon interface into the current scene, which has the interface
// basics (UiBuild.h): the weapon menu (category toggles along the bottom that pop their weapons
// up above them), the detonate button, the aim arrows and the hint line.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Toggle.h"

namespace Quillon::AI {
struct Faction;
}
namespace Quillon::Weapons {
struct WeaponTemplate;
}
namespace Quillon::Tween {
class ScaleTween;
class UIWeaponMenu;
}  // namespace Quillon::Tween
class UIWeaponToggles;

namespace Quillon::UI {

class UIArrowAiming;
class UIButtonDetonate;

struct WeaponMenuEntry {
  const char* weapon;  // the weapon template's name
  const char* label;
  const char* icon;
};

struct WeaponMenuCategory {
  const char* label;
  const char* icon;
  std::vector<WeaponMenuEntry> weapons;
  // The row holds one toggle per faction, for placing its ships, instead of weapons.
  bool factions = false;
};

// Every weapon of the game by category, in menu order.
const std::vector<WeaponMenuCategory>& WeaponMenuContent();

struct GameScreenOptions {
  // The weapon of that name, or null when it is not in the game yet (its toggle is shown
  // disabled).
  std::function<const Weapons::WeaponTemplate*(std::string_view name)> findWeapon;
  // Used when there is no lookup: the weapons that exist, found by their template's name.
  // Empty means the game's registered weapon content.
  std::vector<const Weapons::WeaponTemplate*> available;
  // Opens the first category's weapons when the screen appears.
  bool openFirstCategory = true;
  // The factions whose ships the menu offers; empty means every faction of the game.
  std::vector<const AI::Faction*> factions;
};

struct GameScreenUI {
  engine::Ref<engine::SceneObject> canvas;
  engine::Ref<engine::SceneObject> menuRoot;  // the category bar and the weapon rows
  engine::Ref<engine::SceneObject> hint;
  engine::Ref<Tween::UIWeaponMenu> menu;
  engine::Ref<UIWeaponToggles> toggles;
  engine::Ref<UIButtonDetonate> detonate;
  engine::Ref<UIArrowAiming> arrows;
  struct Item {
    std::string name;  // weapon template name, or the category label
    engine::Ref<engine::ui::Toggle> toggle;
  };
  std::vector<Item> categories;
  std::vector<Item> weapons;

  engine::ui::Toggle* WeaponToggle(std::string_view name) const;
  engine::ui::Toggle* CategoryToggle(std::string_view label) const;
  // The category holding a weapon, or null.
  engine::ui::Toggle* CategoryOf(std::string_view weaponName) const;
};

GameScreenUI BuildGameScreenUI(const GameScreenOptions& options = {});


}  // namespace Quillon::UI
