// The ships in the running game, headless: the skirmish opens with its two fleets, the player
// picks a faction in the ship menu and taps to place a ship, a meteor and scripted hits strike
// ships, and a scenario change clears the ships and seeds the opinions afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Faction.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipData.h"
#include "game/content/ScriptCommands.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameSetup.h"
#include "game/input/CameraControl.h"
#include "game/weapons/WeaponController.h"
#include "tests/support/HeadlessGame.h"

namespace {

using Quillon::AI::Ship;
using Quillon::Weapons::WeaponController;

struct ShipSession : vctest::HeadlessGame {
  void SetUp() override {
    ASSERT_TRUE(StartGame({std::string(VC_SOURCE_DIR) + "/assets/scenarios/border_skirmish.json"},
                          Quillon::SceneManagement::SceneName::Game));
    Frames(90);
  }
  void ClickAt(glm::vec2 p) {
    const std::string x = std::to_string(p.x), y = std::to_string(p.y);
    Script(R"({"frame": 0, "type": "move", "x": )" + x + R"(, "y": )" + y +
           R"(}, {"frame": 1, "type": "down", "button": 0}, {"frame": 2, "type": "up", "button": 0})");
    Frames(5);
  }
  void Click(const char* name) {
    engine::SceneObject* o = app->engine().Find(name);
    ASSERT_NE(o, nullptr) << name << " is not on screen";
    const auto* rt = o->GetComponent<engine::ui::RectTransform>();
    ClickAt(rt->LocalToScreenPoint(rt->rect().centre()));
  }
  std::vector<Ship*> Ships() {
    std::vector<Ship*> out;
    for (const auto& [k, ref] : Ship::GetDictionary())
      if (ref && ref->sceneObject().activeInHierarchy()) out.push_back(ref.get());
    return out;
  }
  Ship* Named(const std::string& n) {
    for (Ship* s : Ships())
      if (s->data && s->data->name == n) return s;
    return nullptr;
  }
};

TEST_F(ShipSession, FleetsOpenAPlacedShipJoinsAndHitsGoShieldThenHull) {
  std::vector<Ship*> ships = Ships();
  ASSERT_EQ(ships.size(), 6u);
  int ember = 0, azure = 0;
  for (Ship* s : ships) (s->FactionID() == 1 ? ember : azure) += 1;
  EXPECT_EQ(ember, 3);
  EXPECT_EQ(azure, 3);

  // The ship menu: the category, then a faction, then a tap in space.
  Click("Ships");
  Click("Ember Clans");
  ASSERT_NE(WeaponController::_selectedFaction, nullptr);
  EXPECT_EQ(WeaponController::_selectedFaction->ID, 1);
  EXPECT_EQ(WeaponController::_selectedWeapon, nullptr);
  engine::Camera* cam = ::CameraControl::_camera.get();
  ASSERT_NE(cam, nullptr);
  ClickAt(glm::vec2(cam->WorldToScreenPoint(glm::vec3(0.0f, 40.0f, 0.0f))));
  ASSERT_EQ(Ships().size(), 7u);
  Ship* placed = nullptr;
  for (Ship* s : Ships())
    if (std::find(ships.begin(), ships.end(), s) == ships.end()) placed = s;
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->FactionID(), 1);
  const glm::vec2 toOrigin = -glm::normalize(glm::vec2(placed->transform().position()));
  EXPECT_GT(glm::dot(glm::vec2(placed->transform().right()), toOrigin), 0.99f) << "it faces the centre";

  // Hits through the damage dispatch: the shield first, the hull once it is down, then death.
  Ship* wisp = Named("Azure Wisp");
  ASSERT_NE(wisp, nullptr);
  const glm::vec2 at(wisp->transform().position());
  const float shield = wisp->shield->shieldHP, hull = wisp->currentHealth;
  const float before = AllegianceManager::CheckFactionOpinion(2, 0);
  HitAt(at, 1.0f, shield);
  Frames(1);
  EXPECT_LE(wisp->shield->shieldHP, 0.0f);
  EXPECT_EQ(wisp->currentHealth, hull);
  HitAt(at, 1.0f, hull - 1.0f);
  EXPECT_EQ(wisp->currentHealth, 1.0f);
  HitAt(at, 1.0f, 1.0f);
  EXPECT_TRUE(wisp->dead());
  Frames(2);
  EXPECT_FALSE(wisp->sceneObject().activeInHierarchy()) << "back in its pool";
  EXPECT_EQ(AllegianceManager::CheckFactionOpinion(2, 0), before) << "no weapon, no offence";

  // A meteor of the player's side costs the struck faction's opinion of the player.
  Ship* chorus = Named("Azure Chorus");
  ASSERT_NE(chorus, nullptr);
  chorus->UpdateAllegiance(0);
  EXPECT_FLOAT_EQ(AllegianceManager::CheckFactionOpinion(2, 0), before - 1.1f);

  // A scenario change takes the ships and restores the starting opinions.
  GameSceneController::instance()->SetScene(GameSceneController::SelectedScene);
  Frames(10);
  EXPECT_EQ(AllegianceManager::CheckFactionOpinion(2, 0), before);
  EXPECT_EQ(Ships().size(), 6u) << "the skirmish opens again with its own six";
}

}  // namespace
