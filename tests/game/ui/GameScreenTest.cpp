/*
 * Builds the game screen and the main menu at several window sizes, steps the engine until they
 * settle, and measures the resulting screen rectangles. Helpers gather named boxes and check that
 * they stay inside the window and apart from one another; the tests put the interface into one
 * state after another and measure again, saving screenshots of the game screen on the way. The
 * order matters: the UI system is added and stepped before any interface is built, and frames must
 * run after a change before its rectangles are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/codec/Png.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Ui.h"
#include "game/ai/AllegianceManager.h"
#include "game/content/ScenarioList.h"
#include "game/flow/GameControlsUI.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameScreenUI.h"
#include "game/flow/JoystickUI.h"
#include "game/flow/UIShipIndicators.h"
#include "game/flow/UIPopulateAlliances.h"
#include "game/flow/UiBuild.h"
#include "game/weapons/WeaponController.h"
#include "tests/engine/render/RenderHarness.h"

using namespace engine::ui;
using Quillon::UI::BuildGameScreenUI;
using Quillon::UI::GameScreenUI;

namespace {

Quillon::Weapons::WeaponTemplate& MeteorTemplate() {
  // A function-local static is built once and keeps its address, so the pointer placed in the
  // screen options stays valid for every test in the process.
  static Quillon::Weapons::WeaponTemplate w = [] {
    Quillon::Weapons::WeaponTemplate t;
    t.tmpl.name = "Meteor";
    return t;
  }();
  return w;
}

GameScreenUI Build() {
  Quillon::UI::GameScreenOptions o;
  // Meteor is the only weapon offered, so other entries such as Energy_Orb are in the menu but
  // greyed.
  o.available = {&MeteorTemplate()};
  Quillon::UI::AddInterfaceBasics();
  return BuildGameScreenUI(o);
}

bool Overlap(const Rect& a, const Rect& b) {
  // Boxes may share up to half a pixel before they count as overlapping, which absorbs rounding in
  // the layout. With a.max.x at 100, a neighbour starting at 99.5 passes on that axis, while one
  // starting at 99 does not.
  return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
}

Rect ScreenRectOf(engine::SceneObject* o) { return o->GetComponent<RectTransform>()->screenRect(); }

using Boxes = std::vector<std::pair<std::string, Rect>>;

// The controls along the top left and the faction list at the top right, which the hint must
// keep clear of when it moves up there.
Boxes TopBar(const GameControlsUI& controls, const Quillon::UI::UIPopulateAlliances& alliances) {
  Boxes out;
  for (engine::SceneObject* o : {controls.menuButton.get(), controls.scenariosButton.get(), controls.resetButton.get(),
                                 controls.settingsButton.get(), controls.hideButton.get(), alliances.allianceUI.get()})
    out.push_back({o->name(), ScreenRectOf(o)});
  return out;
}

// Everything that must be readable: inside the screen and not on top of one another.
// Every box inside the window and none over another.
void ExpectOnScreenAndApart(const Boxes& boxes, glm::vec2 screen) {
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Rect& r = boxes[i].second;
    EXPECT_GE(r.min.x, 0.0f) << boxes[i].first;
    EXPECT_GE(r.min.y, 0.0f) << boxes[i].first;
    EXPECT_LE(r.max.x, screen.x) << boxes[i].first;
    EXPECT_LE(r.max.y, screen.y) << boxes[i].first;
    // Starting at i + 1 tests each pair once and never a box against itself.
    for (size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(Overlap(r, boxes[j].second)) << boxes[i].first << " overlaps " << boxes[j].first;
  }
}

void ExpectCleanLayout(const GameScreenUI& ui, glm::vec2 screen, const Boxes& topBar) {
  Boxes boxes = topBar;
  auto* canvas = ui.canvas.get();
  for (size_t i = 0; i < canvas->transform().childCount(); ++i) {
    engine::SceneObject& child = canvas->transform().GetChild(i)->sceneObject();
    // These two are found by name among the canvas's direct children, so renaming or nesting them
    // would drop them from the check.
    if (child.name() == "Hint" || child.name() == "Detonate") boxes.push_back({child.name(), ScreenRectOf(&child)});
  }
  for (const auto& c : ui.categories) boxes.push_back({c.name, ScreenRectOf(&c.toggle->sceneObject())});
  // Weapons of a closed category still have rectangles, so those with no effective alpha are left
  // out; otherwise hidden rows would be reported as overlaps.
  for (const auto& w : ui.weapons)
    if (CanvasGroup::EffectOn(w.toggle->sceneObject()).alpha > 0.0f)
      boxes.push_back({w.name, ScreenRectOf(&w.toggle->sceneObject())});
  // The top bar supplies six boxes, so at least three more must come from the menu. This stops the
  // layout check from passing on an almost empty list.
  ASSERT_GT(boxes.size(), 8u);
  ExpectOnScreenAndApart(boxes, screen);
}

// Nothing of the menu lies over the middle of the play area, where the player aims.
void ExpectCentreClear(const GameScreenUI& ui, glm::vec2 screen, const char* when) {
  const glm::vec2 c = screen * 0.5f;
  // A square of 24 pixels around the middle: at 1280x720 it spans 628 to 652 across and 348 to 372
  // up.
  const Rect centre{c - glm::vec2(12.0f), c + glm::vec2(12.0f)};
  EXPECT_FALSE(Overlap(ScreenRectOf(ui.hint.get()), centre)) << "the hint, " << when;
  for (const auto& e : ui.categories) EXPECT_FALSE(Overlap(ScreenRectOf(&e.toggle->sceneObject()), centre)) << e.name << ", " << when;
  for (const auto& w : ui.weapons) {
    // Folded weapons are invisible, so their rectangles may cross the centre.
    if (CanvasGroup::EffectOn(w.toggle->sceneObject()).alpha <= 0.0f) continue;
    EXPECT_FALSE(Overlap(ScreenRectOf(&w.toggle->sceneObject()), centre)) << w.name << ", " << when;
  }
}

// Labels fit their boxes, miss no glyph and sit on whole pixels once the menu is still.
void ExpectSharpText() {
  std::vector<Text*> labels;
  engine::Engine::Get().FindObjectsOfType<Text>(labels);
  ASSERT_FALSE(labels.empty());
  for (Text* t : labels) {
    EXPECT_EQ(t->missingGlyphs(), 0u) << t->text;
    const glm::vec2 preferred = t->preferredSize();
    // The wanted text size is compared with the label's own box, with half a pixel allowed for
    // rounding.
    const glm::vec2 box = t->rectTransform()->rect().size();
    EXPECT_LE(preferred.x, box.x + 0.5f) << t->text << " is cut off";
    EXPECT_LE(preferred.y, box.y + 0.5f) << t->text << " is cut off";
    const glm::mat3 m = t->rectTransform()->localToScreen();
    // glm indexes columns first, so this is how far the label's x axis leans into screen y; zero
    // means the text is not rotated.
    EXPECT_EQ(m[0][1], 0.0f) << t->text;
  }
}

void SaveScreenshot(RenderHarness& h, int w, int hgt, const std::string& name) {
  // A failed ASSERT leaves only this helper, so the calling test carries on with its remaining
  // checks.
  ASSERT_TRUE(h.SaveBackBuffer(w, hgt, std::filesystem::path(VC_BINARY_DIR) / "screenshots" / name));
}

struct ScreenSize {
  int width, height;
  // Serves as the base name for screenshots; later states put a prefix before it, as in
  // folded_game_ui_640x360.png.
  const char* file;
};

// GoogleTest finds this through the type's namespace and uses it to print the parameter in failure
// messages instead of raw bytes.
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << "x" << s.height << " (" << s.file << ")"; }

class GameScreenLayout : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(GameScreenLayout, WeaponMenuOpenLaysOutCleanly) {
  const ScreenSize s = GetParam();
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, s.width, s.height);
  h.engine->AddSystem(std::make_unique<UiSystem>(h.render));
  h.engine->Step(0.016f);
  GameScreenUI ui = Build();
  std::vector<const ScenarioEntry*> scenarios;
  // The pointers are used long after this loop, so the entries must live in storage that outlasts
  // it.
  for (const ScenarioEntry& e : ShippedScenarios()) scenarios.push_back(&e);
  ASSERT_GT(scenarios.size(), 8u) << "enough to overflow one column of the list on a short screen";
  GameControlsUI controls = BuildGameControls(ui, scenarios, scenarios.front());
  engine::SceneObject::Create("Allegiances")->AddComponent<AllegianceManager>()->Initialise();
  auto* alliances = Quillon::UI::BuildAlliancePanel(*Quillon::UI::MakeCanvas("AllianceUI", 12));
  JoystickUI pilot = BuildJoystickUI(ui, controls);
  auto* pilotDisplay = Quillon::UI::BuildPilotDisplay(*Quillon::UI::MakeCanvas("PilotUI", 13));
  // A remote charge is out, so the detonate button shows too.
  Quillon::Weapons::WeaponController::onRemoteWeaponUsedE.Raise();
  // Ninety steps of 1/60 s give 1.5 s of game time for the opening movement to finish before
  // anything is measured.
  for (int i = 0; i < 90; ++i) h.engine->Step(1.0f / 60.0f);
  ui.WeaponToggle("Meteor")->SetIsOn(true);
  for (int i = 0; i < 10; ++i) h.engine->Step(1.0f / 60.0f);

  EXPECT_GT(CanvasGroup::EffectOn(ui.WeaponToggle("Energy_Orb")->sceneObject()).alpha, 0.0f) << "first category open";
  EXPECT_EQ(CanvasGroup::EffectOn(ui.WeaponToggle("Mine")->sceneObject()).alpha, 0.0f) << "others closed";
  const glm::vec2 screen{static_cast<float>(s.width), static_cast<float>(s.height)};
  ExpectCleanLayout(ui, screen, TopBar(controls, *alliances));
  ExpectCentreClear(ui, screen, "row open");
  ExpectSharpText();
  SaveScreenshot(h, s.width, s.height, s.file);

  // Folding the row keeps the weapon and brings the hint down onto the category bar.
  ui.CategoryToggle("Projectiles")->SetIsOn(false);
  // Forty steps, about 0.67 s, let the row fold and the hint come down.
  for (int i = 0; i < 40; ++i) h.engine->Step(1.0f / 60.0f);
  EXPECT_EQ(CanvasGroup::EffectOn(ui.WeaponToggle("Meteor")->sceneObject()).alpha, 0.0f) << "folded";
  ASSERT_NE(Quillon::Weapons::WeaponController::_selectedWeapon, nullptr);
  EXPECT_TRUE(ui.WeaponToggle("Meteor")->isOn());
  const Rect bar = ScreenRectOf(&ui.CategoryToggle("Projectiles")->sceneObject());
  const Rect hintRect = ScreenRectOf(ui.hint.get());
  EXPECT_GE(hintRect.min.y, bar.max.y) << "above the bar";
  // Screen y grows upwards, so this limits the gap between the bar's top and the hint's lower edge
  // to a fifth of the window height: 144 pixels at 720.
  EXPECT_LT(hintRect.min.y, bar.max.y + 0.2f * screen.y) << "and close to it";
  ExpectCentreClear(ui, screen, "row folded");
  SaveScreenshot(h, s.width, s.height, std::string("folded_") + s.file);
  ui.CategoryToggle("Projectiles")->SetIsOn(true);
  for (int i = 0; i < 40; ++i) h.engine->Step(1.0f / 60.0f);

  // Tab enters the menu at its first category, and the focus ring shows where the keys are.
  auto& keys = engine::Input::state();
  keys.keyDown[static_cast<size_t>(engine::KeyCode::Tab)] = true;
  h.engine->Step(1.0f / 60.0f);
  // The key bits are set by hand, so they are cleared after one step; otherwise Tab would still
  // count as pressed in the step meant for the right arrow.
  keys.keyDown.reset();
  keys.keyDown[static_cast<size_t>(engine::KeyCode::RightArrow)] = true;
  h.engine->Step(1.0f / 60.0f);
  keys.keyDown.reset();
  h.engine->Step(1.0f / 60.0f);
  auto* es = EventSystem::current();
  ASSERT_NE(es->currentSelectedGameObject(), nullptr);
  // Tab lands on the first category and the right arrow moves one along, which is Charges.
  EXPECT_EQ(es->currentSelectedGameObject()->name(), "Charges");
  SaveScreenshot(h, s.width, s.height, std::string("focus_") + s.file);
  // The selected weapon is static, so it is dropped here rather than left for whatever runs next.
  Quillon::Weapons::WeaponController::SelectWeapon(nullptr);

  // While piloting: the ship's bars, the stick and the buttons apart and on screen.
  {
    Boxes piloting{{"PilotDisplay", ScreenRectOf(pilotDisplay->display.get())}};
    for (const char* name : {"Joystick", "ShootPrimary", "ShootSecondary", "LeaveShipButton"})
      for (size_t i = 0; i < pilot.group->transform().childCount(); ++i) {
        engine::SceneObject& o = pilot.group->transform().GetChild(i)->sceneObject();
        if (o.name() == name) piloting.push_back({name, ScreenRectOf(&o)});
      }
    // The pilot display plus the four named controls. A control that is missing or renamed fails
    // here instead of quietly escaping the overlap check.
    ASSERT_EQ(piloting.size(), 5u);
    ExpectOnScreenAndApart(piloting, screen);
  }

  // Every scenario of the open list can be reached: it wraps into columns rather than run off the bottom.
  engine::SceneObject* list = controls.scenarioList.get();
  list->SetActive(true);
  // The list was hidden until now, so a few frames run before its rows are measured.
  for (int i = 0; i < 3; ++i) h.engine->Step(1.0f / 60.0f);
  const Rect listRect = ScreenRectOf(list);
  // One row per scenario, which also makes every index in the loop below a valid child.
  ASSERT_EQ(list->transform().childCount(), scenarios.size());
  for (size_t i = 0; i < scenarios.size(); ++i) {
    engine::SceneObject& row = list->transform().GetChild(i)->sceneObject();
    const Rect r = ScreenRectOf(&row);
    EXPECT_GE(r.min.x, listRect.min.x) << row.name();
    EXPECT_LE(r.max.x, listRect.max.x) << row.name();
    EXPECT_GE(r.min.y, listRect.min.y) << row.name();
    EXPECT_LE(r.max.y, listRect.max.y) << row.name();
    // Comparing only with earlier rows covers each pair once.
    for (size_t j = 0; j < i; ++j)
      EXPECT_FALSE(Overlap(r, ScreenRectOf(&list->transform().GetChild(j)->sceneObject()))) << row.name();
  }
  EXPECT_GE(listRect.min.x, 0.0f);
  EXPECT_GE(listRect.min.y, 0.0f);
  EXPECT_LE(listRect.max.x, screen.x);
  EXPECT_LE(listRect.max.y, screen.y);
  SaveScreenshot(h, s.width, s.height, std::string("scenarios_") + s.file);
  list->SetActive(false);

  // The creator's windows over its tools: each whole on screen, however short the window.
  controls.creationPanel->SetActive(true);
  // The windows are shown one at a time and hidden again, so each is measured without the others
  // open.
  for (engine::SceneObject* o : {controls.creation.saveMenu.get(), controls.creation.loadMenu.get(),
                                 controls.creation.pickerPanel.get()}) {
    o->SetActive(true);
    for (int i = 0; i < 3; ++i) h.engine->Step(1.0f / 60.0f);
    const Rect r = ScreenRectOf(o);
    EXPECT_GE(r.min.x, 0.0f) << o->name();
    EXPECT_GE(r.min.y, 0.0f) << o->name();
    EXPECT_LE(r.max.x, screen.x) << o->name();
    EXPECT_LE(r.max.y, screen.y) << o->name() << ": its top is cut off";
    o->SetActive(false);
  }
}

// The extras stand in for the menu's buttons: over them, clear of the title and on screen, and so
// does the achievements list they open.
TEST_P(GameScreenLayout, MenuPanelsStayOnScreenClearOfTheTitle) {
  const ScreenSize s = GetParam();
  RenderHarness h;
  VC_OPEN_GL_OR_SKIP(h, s.width, s.height);
  h.engine->AddSystem(std::make_unique<UiSystem>(h.render));
  h.engine->Step(0.016f);
  Quillon::UI::AddInterfaceBasics();
  engine::SceneObject* menu = Quillon::SceneManagement::BuildMenuInterface();
  engine::SceneObject* panel = nullptr;
  std::vector<engine::SceneObject*> column;
  for (size_t i = 0; i < menu->transform().childCount(); ++i) {
    engine::SceneObject& child = menu->transform().GetChild(i)->sceneObject();
    if (child.name() == "ExtrasPanel") panel = &child;
    if (child.name() != "MenuColumn") continue;
    // Collects the entries of the column, headings included, to compare with the panel once it is
    // open.
    for (size_t j = 0; j < child.transform().childCount(); ++j) column.push_back(&child.transform().GetChild(j)->sceneObject());
  }
  ASSERT_NE(panel, nullptr);
  panel->SetActive(true);
  for (int i = 0; i < 5; ++i) h.engine->Step(1.0f / 60.0f);
  const Rect p = ScreenRectOf(panel);
  const glm::vec2 screen{static_cast<float>(s.width), static_cast<float>(s.height)};
  EXPECT_GE(p.min.x, 0.0f);
  EXPECT_GE(p.min.y, 0.0f);
  EXPECT_LE(p.max.x, screen.x);
  EXPECT_LE(p.max.y, screen.y);
  // Guards the loop below, which would pass without checking anything if the column were not
  // found.
  ASSERT_GE(column.size(), 5u);
  for (engine::SceneObject* item : column) {
    const std::string& name = item->name();
    const Rect r = ScreenRectOf(item);
    // The two headings must stay clear of the panel. Every other entry must lie within its
    // vertical span, as the panel takes the place of those buttons.
    if (name == "Title" || name == "Tagline")
      EXPECT_FALSE(Overlap(p, r)) << "the panel cuts into the " << name;
    else
      EXPECT_TRUE(r.min.y >= p.min.y && r.max.y <= p.max.y) << name << " shows beside the panel";
  }

  // The achievements list and the languages are taller than a short window: all of each, title
  // to Close, stays on screen.
  panel->SetActive(false);
  std::vector<engine::SceneObject*> all;
  // The windows are searched for by name among all the engine's objects, so the test does not
  // depend on which parent holds them.
  h.engine->GetAllObjects(all);
  for (const char* name : {"AchievementsWindow", "LanguagePanel"}) {
    const auto found = std::find_if(all.begin(), all.end(), [name](engine::SceneObject* o) { return o->name() == name; });
    ASSERT_NE(found, all.end()) << name;
    (*found)->SetActive(true);
    for (int i = 0; i < 3; ++i) h.engine->Step(1.0f / 60.0f);
    const Rect a = ScreenRectOf(*found);
    EXPECT_GE(a.min.x, 0.0f) << name;
    EXPECT_GE(a.min.y, 0.0f) << name << ": Close is cut off";
    EXPECT_LE(a.max.x, screen.x) << name;
    EXPECT_LE(a.max.y, screen.y) << name << ": the title is cut off";
    (*found)->SetActive(false);
  }
}

TEST(GameScreenHint, AGreyedWeaponSaysItIsNotAvailableYet) {
  RenderHarness h;
  // Only text and rectangles are read here, so this test opens the harness without a GL window and
  // needs no skip.
  h.OpenNull(1280, 720);
  h.engine->AddSystem(std::make_unique<UiSystem>(h.render));
  h.engine->Step(0.016f);
  GameScreenUI ui = Build();
  for (int i = 0; i < 60; ++i) h.engine->Step(1.0f / 60.0f);
  auto* hint = ui.hint->GetComponentInChildren<engine::ui::Text>();
  // The resting text is captured rather than spelled out, so the last check holds whatever its
  // wording is.
  const std::string idle = hint->text;
  // The first category is open, so its greyed entries are on screen.
  engine::Input::state().mousePosition = ScreenRectOf(&ui.WeaponToggle("Energy_Orb")->sceneObject()).centre();
  h.engine->Step(1.0f / 60.0f);
  h.engine->Step(1.0f / 60.0f);
  // The hint shows a readable name: the entry is looked up as Energy_Orb but appears with a space.
  EXPECT_EQ(hint->text, "Energy Orb: not available yet");
  engine::Input::state().mousePosition = ScreenRectOf(&ui.WeaponToggle("Meteor")->sceneObject()).centre();
  h.engine->Step(1.0f / 60.0f);
  h.engine->Step(1.0f / 60.0f);
  EXPECT_EQ(hint->text, idle) << "an available weapon leaves the hint alone";
  // Input state is global; without the reset, the pointer would stay over Meteor for later tests.
  engine::Input::Reset();
}

// Both layout tests run at each size: a plain landscape window, a tall portrait one, a very wide
// one and a small one where space is tightest.
INSTANTIATE_TEST_SUITE_P(Sizes, GameScreenLayout,
                         ::testing::Values(ScreenSize{1280, 720, "game_ui_1280x720.png"},
                                           ScreenSize{1080, 2340, "game_ui_1080x2340.png"},
                                           ScreenSize{2340, 1080, "game_ui_2340x1080.png"},
                                           ScreenSize{640, 360, "game_ui_640x360.png"}),
                         [](const ::testing::TestParamInfo<ScreenSize>& i) {
                           // Test names must be unique and may not contain dots, so they are built
                           // from the size, such as 1280x720, and not from the file name.
                           return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
