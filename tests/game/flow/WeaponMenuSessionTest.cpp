// The weapon menu on the real game screen, driven as a player drives it: clicks where the
// entries are drawn and the number keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/flow/GameSetup.h"
#include "game/flow/SceneController.h"
#include "game/weapons/WeaponController.h"
#include "tests/support/HeadlessGame.h"

namespace {

using Quillon::Weapons::WeaponController;

struct WeaponMenuSession : vctest::HeadlessGame {
  void SetUp() override {
    ASSERT_TRUE(StartGame({}, Quillon::SceneManagement::SceneName::Game));
    Frames(150);
  }
  // A menu entry: the object of that name under the game screen's weapon menu.
  engine::SceneObject* Entry(const char* name) {
    engine::SceneObject* menu = app->engine().Find("WeaponMenu");
    if (!menu) return nullptr;
    std::vector<engine::ui::Toggle*> toggles;
    menu->GetComponentsInChildren<engine::ui::Toggle>(toggles, true);
    for (engine::ui::Toggle* t : toggles)
      if (t->sceneObject().name() == name) return &t->sceneObject();
    return nullptr;
  }
  void Click(const char* name) {
    engine::SceneObject* o = Entry(name);
    ASSERT_NE(o, nullptr) << name << " is not in the menu";
    const auto* rt = o->GetComponent<engine::ui::RectTransform>();
    const glm::vec2 p = rt->LocalToScreenPoint(rt->rect().centre());
    const std::string x = std::to_string(p.x), y = std::to_string(p.y);
    Run(R"({"frame": 0, "type": "move", "x": )" + x + R"(, "y": )" + y +
            R"(}, {"frame": 1, "type": "down", "button": 0}, {"frame": 2, "type": "up", "button": 0})",
        4);
  }
  void Press(const char* key) {
    Run(std::string(R"({"frame": 0, "type": "keydown", "key": ")") + key + R"("}, {"frame": 1, "type": "keyup", "key": ")" +
            key + R"("})",
        3);
  }
  bool Shown(const char* name) {
    engine::SceneObject* o = Entry(name);
    return o && engine::ui::CanvasGroup::EffectOn(*o).alpha > 0.0f;
  }
  bool On(const char* name) {
    engine::SceneObject* o = Entry(name);
    return o && o->GetComponent<engine::ui::Toggle>()->isOn();
  }
  std::string Focused() {
    auto* es = engine::ui::EventSystem::current();
    engine::SceneObject* o = es ? es->currentSelectedGameObject() : nullptr;
    return o ? o->name() : std::string();
  }
};

TEST_F(WeaponMenuSession, TheRowCollapsesAndOpensAgainWithTheSelectionKept) {
  ASSERT_TRUE(Shown("Meteor")) << "the first row is open at start";
  Click("Meteor");
  ASSERT_EQ(WeaponController::_selectedWeapon->name(), "Meteor");

  // Its category again folds the row away: the play area clears, the meteor stays in hand.
  Click("Projectiles");
  Frames(40);
  EXPECT_FALSE(Shown("Meteor"));
  EXPECT_FALSE(Shown("Energy_Orb"));
  ASSERT_NE(WeaponController::_selectedWeapon, nullptr);
  EXPECT_EQ(WeaponController::_selectedWeapon->name(), "Meteor");

  // Opened again, the row shows the meteor as the one chosen.
  Click("Projectiles");
  Frames(40);
  EXPECT_TRUE(Shown("Meteor"));
  EXPECT_TRUE(On("Meteor"));
  EXPECT_EQ(WeaponController::_selectedWeapon->name(), "Meteor");

  // Another row opening in its place keeps the choice too.
  Click("Charges");
  Frames(40);
  EXPECT_FALSE(Shown("Meteor"));
  EXPECT_EQ(WeaponController::_selectedWeapon->name(), "Meteor");
}

// A number key picks a weapon; the focus the arrow keys move goes with it, to the entry when
// its row is open and to its category when the row is folded.
TEST_F(WeaponMenuSession, TheFocusFollowsTheNumberKeys) {
  struct Case {
    const char* key;
    const char* weapon;
    const char* focus;
  };
  const Case cases[] = {
      {"Alpha2", "Energy_Orb", "Energy_Orb"},
      {"Alpha1", "Meteor", "Meteor"},
      {"Alpha5", "Mine", "Charges"},  // the charges' row is closed
      {"Alpha3", "Homing_Missile", "Homing_Missile"},
  };
  for (const Case& c : cases) {
    Press(c.key);
    ASSERT_NE(WeaponController::_selectedWeapon, nullptr) << c.key;
    EXPECT_EQ(WeaponController::_selectedWeapon->name(), c.weapon) << c.key;
    EXPECT_TRUE(On(c.weapon)) << c.key << ": the menu shows the choice";
    EXPECT_EQ(Focused(), c.focus) << c.key;
  }
  // Return on the focused category opens the row, and the chosen mine shows there.
  Press("Alpha5");
  Press("Return");
  Frames(40);
  EXPECT_TRUE(Shown("Mine"));
  EXPECT_TRUE(On("Mine"));
  EXPECT_EQ(WeaponController::_selectedWeapon->name(), "Mine");
}

}  // namespace
