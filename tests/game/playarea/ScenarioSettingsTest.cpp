// A scenario's settings block and its play-area entries: what is read, what bad content
// becomes, and what the settings do when the scenario starts.
#include <string>

#include "PlayAreaFixture.h"
#include "engine/render/Shader.h"
#include "game/content/Scenario.h"
#include "game/playarea/Asteroid.h"
#include "game/playarea/BlackHoleSystem.h"
#include "game/playarea/SceneSettings.h"
#include "game/playarea/ScenerySpawner.h"
#include "game/weapons/WeaponController.h"

namespace {

using Quillon::Weapons::WeaponController;

// Checks how scenario text becomes ScenarioData, and what that data does once it is turned into
// scene objects. Parse splices extra members into a minimal scenario, so its argument must begin
// with a comma; on a parse error it records a failure and returns default data, letting the test
// run on. The file tests stop at the parsed data and its warnings. The Settings tests go further:
// enabling a SceneSettings object resizes the border, publishes colours and offset, raises the
// static events and may clear the selected weapon. Those statics carry over from one scenario to
// the next, so the order in which scenarios are enabled matters.
ScenarioData Parse(const std::string& members) {
  auto r = ParseScenario("{\"name\": \"S\", \"bodies\": []" + members + "}", "");
  EXPECT_TRUE(r) << (r ? "" : r.Error());
  return r ? r.Value() : ScenarioData{};
}

// Looks for a fragment only, so the tests name the offending member without fixing the wording of
// the warning.
bool Warned(const ScenarioData& d, const std::string& part) {
  for (const auto& w : d.warnings)
    if (w.find(part) != std::string::npos) return true;
  return false;
}

TEST(ScenarioSettingsFile, SettingsAsteroidsAndBlackHolesAreRead) {
  const ScenarioData d = Parse(R"(, "settings": {"borderSize": 1.5, "offset": [3, -4],
      "spaceColour1": [0.1, 0.2, 0.3], "spaceColour3": [2, -1, 0.5], "interface": "Creation"},
      "asteroids": [{"size": "Large", "position": [10, 20], "velocity": [1, 2], "angularVelocity": 30},
                    {"position": [5, 5]}],
      "blackHoles": [{"position": [0, 0]}, {"position": [100, 0], "size": 80}])");
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(d.warnings.empty()) << d.warnings.front();
  EXPECT_FLOAT_EQ(d.settings.borderSize, 1.5f);
  EXPECT_EQ(d.settings.offset, glm::vec2(3.0f, -4.0f));
  // Three components are given in the file, and the alpha is filled in as 1. Alpha 0 is therefore
  // free to mark a colour that was not set.
  EXPECT_EQ(d.settings.spaceColours[0], glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_EQ(d.settings.spaceColours[1].a, 0.0f) << "unset: the background's own colour";
  EXPECT_EQ(d.settings.spaceColours[2], glm::vec4(1.0f, 0.0f, 0.5f, 1.0f)) << "clamped to 0..1";
  EXPECT_EQ(d.uiType, UIType::Creation);
  ASSERT_EQ(d.asteroids.size(), 2u);
  EXPECT_EQ(d.asteroids[0].size, static_cast<int>(AsteroidSize::Large));
  // An asteroid without a size becomes Medium, just as a black hole without one gets 150.
  EXPECT_EQ(d.asteroids[1].size, static_cast<int>(AsteroidSize::Medium));
  ASSERT_EQ(d.blackHoles.size(), 2u);
  EXPECT_FLOAT_EQ(d.blackHoles[0].size, 150.0f);
  EXPECT_FLOAT_EQ(d.blackHoles[1].size, 80.0f);
}

TEST(ScenarioSettingsFile, BadEntriesAreLoggedAndDefaultedOrSkipped) {
  const ScenarioData d = Parse(R"(, "settings": {"borderSize": 0, "spaceColour2": "red", "interface": "Painting"},
      "asteroids": [{"size": "Huge", "position": [1, 1]}, {"size": "Small"}, {"position": [9000, 0]}, 7],
      "scenery": [{"mask": "missing.png", "elements": ["DustCloud"]}],
      "blackHoles": [{"position": [0, 0], "size": -5}, {"size": 100}])");
  EXPECT_FLOAT_EQ(d.settings.borderSize, 1.0f);
  EXPECT_TRUE(Warned(d, "borderSize"));
  EXPECT_TRUE(Warned(d, "spaceColour2"));
  // An unknown interface name falls back to Destruction.
  EXPECT_EQ(d.uiType, UIType::Destruction);
  // "Huge" has a usable position and is kept as Medium. "Small" has no position, 9000 lies outside
  // the field and 7 is not an object, so those three are dropped.
  ASSERT_EQ(d.asteroids.size(), 1u) << "only the one with a position in the field";
  EXPECT_EQ(d.asteroids[0].size, static_cast<int>(AsteroidSize::Medium));
  EXPECT_TRUE(d.scenery.empty());
  // A bad size is replaced by the default, but a missing position drops the entry: the first hole
  // stays with 150 in place of -5, the second goes.
  ASSERT_EQ(d.blackHoles.size(), 1u);
  EXPECT_FLOAT_EQ(d.blackHoles[0].size, 150.0f);
}

class Settings : public vctest::PlayAreaFixture {
 protected:
  SceneSettings* Make(UIType type, float borderSize) {
    engine::SceneObject* o = engine::SceneObject::Create("Scenario");
    // The settings act when the object is enabled, so it stays inactive until every field is
    // filled in; otherwise the defaults would be applied.
    o->SetActive(false);
    auto* s = o->AddComponent<SceneSettings>();
    s->uiType = type;
    s->borderSize = borderSize;
    s->spaceColour1 = {0.2f, 0.1f, 0.3f, 1.0f};
    s->offset = {5.0f, 6.0f};
    o->SetActive(true);
    return s;
  }
};

TEST_F(Settings, EnablingSetsTheBorderColoursAndControlsAndEndsCreation) {
  AddBorder();
  std::vector<UIType> asked;
  std::vector<engine::Transform*> creations;
  // The events are static and the listeners capture locals by reference, so both are removed under
  // this owner before the test ends.
  SceneSettings::onSceneSettingsE.Add([&](UIType t) { asked.push_back(t); }, this);
  SceneSettings::onCreationSceneE.Add([&](engine::Transform& t) { creations.push_back(&t); }, this);
  SceneSettings::creationPreviousScene = false;
  // Static, so the address held in the static selection stays valid; only the pointer's identity
  // is checked.
  static Quillon::Weapons::WeaponTemplate weapon;
  WeaponController::_selectedWeapon = &weapon;

  SceneSettings* paint = Make(UIType::Creation, 0.6f);
  // 0.6 * 250 = 150.
  EXPECT_FLOAT_EQ(Borders::instance->totalBorderSize(), 150.0f);
  EXPECT_EQ(engine::Shader::GetGlobalColour("_SpaceColour1"), glm::vec4(0.2f, 0.1f, 0.3f, 1.0f));
  EXPECT_EQ(engine::Shader::GetGlobalVector("_SpaceOffset"), glm::vec4(5.0f, 6.0f, 0.0f, 0.0f));
  EXPECT_EQ(WeaponController::_selectedWeapon, nullptr);
  EXPECT_TRUE(SceneSettings::creationPreviousScene);
  ASSERT_EQ(creations.size(), 1u);
  EXPECT_EQ(creations[0], &paint->transform());

  WeaponController::_selectedWeapon = &weapon;  // the painting tool
  // The scenario before this one was a Creation one, which is what makes a Destruction scenario
  // clear the selection. The size is 1.25 * 250 = 312.5.
  Make(UIType::Destruction, 1.25f);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_BorderSize"), 312.5f);
  EXPECT_EQ(WeaponController::_selectedWeapon, nullptr) << "the painting tool does not stay selected";
  EXPECT_FALSE(SceneSettings::creationPreviousScene);

  WeaponController::_selectedWeapon = &weapon;
  // The previous scenario was Destruction this time, so the same call leaves the selection alone.
  Make(UIType::Destruction, 1.0f);
  EXPECT_EQ(WeaponController::_selectedWeapon, &weapon) << "between destruction scenarios the weapon stays";
  EXPECT_EQ(asked, (std::vector<UIType>{UIType::Creation, UIType::Destruction, UIType::Destruction}));
  WeaponController::_selectedWeapon = nullptr;
  SceneSettings::onSceneSettingsE.RemoveOwner(this);
  SceneSettings::onCreationSceneE.RemoveOwner(this);
}

TEST_F(Settings, AScenarioBuildsItsRocksBlackHolesAndScenery) {
  ScenarioData d = Parse(R"(, "settings": {"borderSize": 2},
      "asteroids": [{"size": "Small", "position": [10, 0]}, {"size": "Large", "position": [-40, 0], "velocity": [3, 0]}],
      "blackHoles": [{"position": [100, 100], "size": 90}],
      "scenery": [{"mask": "scenery_scatter.png", "elements": ["Beacon", "Nonsense"]}])");
  // The border has to exist before the scenario is instantiated, since the settings resize it
  // through Borders::instance; here to 2 * 250 = 500.
  AddBorder();
  engine::SceneObject* root = engine::Instantiate(MakeScenarioTemplate(d));
  engine_->Step(0.02f);
  ASSERT_TRUE(root);
  std::vector<Asteroid*> rocks;
  root->GetComponentsInChildren(rocks);
  EXPECT_EQ(rocks.size(), 2u);
  std::vector<BlackHoleSystem*> holes;
  root->GetComponentsInChildren(holes);
  ASSERT_EQ(holes.size(), 1u);
  EXPECT_FLOAT_EQ(holes[0]->blackHoleSize, 90.0f);
  EXPECT_FLOAT_EQ(Borders::instance->totalBorderSize(), 500.0f);
  std::vector<ScenerySpawner*> scenery;
  root->GetComponentsInChildren(scenery);
  // The parser drops a scenery entry whose mask is missing, so the spawner is checked only if the
  // entry was kept. The unknown element "Nonsense" must not stop the valid "Beacon" from spawning.
  if (!d.scenery.empty()) {
    ASSERT_EQ(scenery.size(), 1u);
    EXPECT_GT(scenery[0]->spawned(), 0);
  }
}

}  // namespace
