// The alliance panel's rows: built once factions exist, alternating templates, taps on a row
// and on a state, and where the panel hides.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/UIToggleSelectFaction.h"
#include "game/flow/GameUI.h"
#include "game/flow/UIPopulateAlliances.h"
#include "game/ui/ScaleTween.h"
#include "game/weapons/WeaponController.h"

namespace {

using Quillon::AI::Faction;
using Quillon::UI::UIFactionElement;
using Quillon::UI::UIPopulateAlliances;
using Quillon::Weapons::WeaponController;

// Runs the alliance panel in a real engine beside an allegiance manager. A test loads the factions
// itself, writes opinions into the manager's class-wide map or presses a row's buttons, steps the
// engine, and then reads the panel's text, the selected faction or whether the panel shows. The
// steps matter, because the panel catches up with such changes on a frame. The faction list and
// the selection are static and point into this fixture, so both are cleared before its members go.
struct AlliancePanelFixture : ::testing::Test {
  engine::Engine engine;
  AllegianceManager* allegiances = nullptr;
  UIPopulateAlliances* panel = nullptr;
  Faction f0{"Wardens", 0, "faction_wardens", {}}, f1{"Ember", 1, "faction_ember", {}},
      f2{"Azure", 2, "faction_azure", {}}, f3{"Verdant", 3, "faction_verdant", {}}, f4{"Umbral", 4, "faction_umbral", {}};

  void SetUp() override {
    // The list is class-wide, so it is emptied here to make sure the panel starts with nothing to
    // list.
    AllegianceManager::allFactions.clear();
    engine::SceneObject* canvas = engine::SceneObject::Create("AllianceUI");
    canvas->AddComponent<engine::ui::RectTransform>();
    panel = Quillon::UI::BuildAlliancePanel(*canvas);
    allegiances = engine::SceneObject::Create("Allegiances")->AddComponent<AllegianceManager>();
  }
  void TearDown() override {
    // The selection may still point at one of this fixture's factions, which die with it; left
    // set, it would dangle into the next test.
    WeaponController::SelectFaction(nullptr);
    AllegianceManager::allFactions.clear();
  }
  // Not part of SetUp, so that a test can first watch the panel while no faction exists. Each
  // faction's id equals its place in the array, which lets a row index stand for an id.
  void LoadFactions() {
    const Faction* loaded[] = {&f0, &f1, &f2, &f3, &f4};
    allegiances->Initialise(loaded, {});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.05f);
  }
  UIFactionElement& Row(size_t i) { return *panel->elements.at(i); }
  // A row carries two buttons: its own, which selects the faction, and this one on the parent of
  // the state label, which switches between words and numbers.
  static engine::ui::Button* StateButton(UIFactionElement& row) {
    return row.state->transform().parent()->sceneObject().GetComponent<engine::ui::Button>();
  }
};

TEST_F(AlliancePanelFixture, BuiltOnTheFirstFrameWithFactionsAlternatingTheTwoRowsAndGrownIn) {
  Frames(2);
  EXPECT_FALSE(panel->built()) << "nothing to list yet";
  EXPECT_FALSE(panel->allianceUI->activeSelf()) << "and nothing shown";
  LoadFactions();
  Frames(1);
  ASSERT_EQ(panel->rowCount(), 5u) << "made once factions exist, not left empty for ever";
  EXPECT_TRUE(panel->allianceUI->activeSelf());
  const char* expected[] = {"FactionElementStandard", "FactionElementExtended", "FactionElementStandard",
                            "FactionElementExtended", "FactionElementStandard"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Row(i).sceneObject().name(), expected[i]) << i;
    EXPECT_EQ(Row(i).faction, AllegianceManager::GetFactionDetails(static_cast<int>(i)));
  }
  // Only one step of 0.05 seconds has passed since the rows were made, so the last one must still
  // be short of full size; the 30 steps after it give 1.5 seconds to finish.
  EXPECT_LT(Row(4).transform().localScale().x, 1.0f) << "the rows grow in";
  Frames(30);
  EXPECT_FLOAT_EQ(Row(4).transform().localScale().x, 1.0f);
  // A rebuilt faction list changes no row's faction nor their number.
  Faction extra{"Extra", 5, "", {}};
  // Six factions against five rows: a panel that rebuilt itself on a new list would show a sixth.
  const Faction* more[] = {&f0, &f1, &f2, &f3, &f4, &extra};
  allegiances->Initialise(more, {});
  Frames(1);
  EXPECT_EQ(panel->rowCount(), 5u);
  EXPECT_EQ(Row(1).faction, &f1);
}

TEST_F(AlliancePanelFixture, WordsAndNumbersForTheSelectedFactionsView) {
  LoadFactions();
  // Keys hold the larger id first, and one entry serves both directions: {1, 0} is row 1's text
  // while faction 0 is selected, and row 0's while faction 1 is.
  AllegianceManager::factionOpinion[{1, 0}] = -0.5f;
  AllegianceManager::factionOpinion[{2, 0}] = 49.9f;
  AllegianceManager::factionOpinion[{3, 0}] = 50.0f;
  AllegianceManager::factionOpinion[{4, 0}] = -12.7f;
  Frames(1);
  struct Case {
    size_t row;
    const char* word;
    const char* number;
  };
  // Row 0 is the viewing faction itself and reads the same in both modes. The others sit at the
  // edges: -0.5 is cut to 0 and stays Neutral, 49.9 is cut to 49 and is not yet Friendly, 50 is,
  // and -12.7 is cut towards zero to -12.
  const Case cases[] = {{0, "Faction", "Faction"}, {1, "Neutral", "0"}, {2, "Neutral", "49"},
                        {3, "Friendly", "50"}, {4, "Hostile", "-12"}};
  for (const Case& c : cases) EXPECT_EQ(panel->StateText(c.row), c.word) << c.row;
  // The switch belongs to the whole panel: a tap on row 2 turns every row to numbers, and a tap on
  // row 0 turns them all back.
  StateButton(Row(2))->Press();
  Frames(1);
  EXPECT_TRUE(panel->showNumber);
  for (const Case& c : cases) EXPECT_EQ(panel->StateText(c.row), c.number) << c.row;
  StateButton(Row(0))->Press();
  Frames(1);
  EXPECT_EQ(panel->StateText(4), "Hostile") << "a second tap goes back to words";
  AllegianceManager::factionOpinion[{3, 0}] = -3.0f;
  Frames(1);
  EXPECT_EQ(panel->StateText(3), "Hostile") << "rows follow the opinions";
}

TEST_F(AlliancePanelFixture, TappingARowSelectsThatFactionAsItsToggleUnderShipsDoes) {
  LoadFactions();
  AllegianceManager::factionOpinion[{2, 1}] = -20.0f;
  AllegianceManager::factionOpinion[{1, 0}] = 70.0f;
  // The ship menu's toggle for Ember.
  engine::SceneObject* t = engine::SceneObject::Create("EmberToggle");
  t->AddComponent<engine::ui::RectTransform>();
  auto* toggle = t->AddComponent<engine::ui::Toggle>();
  auto* select = t->AddComponent<Quillon::AI::UIToggleSelectFaction>();
  select->faction = &f1;
  Frames(1);
  ASSERT_FALSE(toggle->isOn());

  Row(1).sceneObject().GetComponent<engine::ui::Button>()->Press();
  Frames(1);
  EXPECT_EQ(WeaponController::_selectedFaction, &f1) << "ships placed next fly for Ember";
  EXPECT_EQ(WeaponController::_selectedWeapon, nullptr);
  EXPECT_TRUE(toggle->isOn()) << "the menu shows the choice";
  EXPECT_EQ(panel->selectedFaction, 1);
  EXPECT_EQ(panel->StateText(1), "Faction");
  EXPECT_EQ(panel->StateText(0), "Friendly") << "every row now reads Ember's view";
  EXPECT_EQ(panel->StateText(2), "Hostile");

  // A faction with no toggle is still selected.
  Row(3).sceneObject().GetComponent<engine::ui::Button>()->Press();
  Frames(1);
  EXPECT_EQ(WeaponController::_selectedFaction, &f3);
  EXPECT_EQ(panel->StateText(3), "Faction");
  // No opinion was set between factions 3 and 1, and a missing one reads as Neutral.
  EXPECT_EQ(panel->StateText(1), "Neutral");
}

TEST_F(AlliancePanelFixture, HiddenInThePlanetCreator) {
  LoadFactions();
  engine::SceneObject* o = engine::SceneObject::Create("GameUI");
  // Kept inactive until both lists are filled, so that GameUI does not wake with empty ones.
  o->SetActive(false);
  GameUI* ui = o->AddComponent<GameUI>();
  ui->destructionUI.push_back(engine::SceneObject::Create("Destruction"));
  ui->creationUI.push_back(engine::SceneObject::Create("Creation"));
  o->SetActive(true);
  Frames(1);
  EXPECT_TRUE(panel->allianceUI->activeSelf());
  ui->SetUI(GameUI::UIType::Creation);
  Frames(1);
  EXPECT_FALSE(panel->allianceUI->activeSelf());
  ui->SetUI(GameUI::UIType::Destruction);
  Frames(1);
  EXPECT_TRUE(panel->allianceUI->activeSelf());
}

}  // namespace
