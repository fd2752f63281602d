// A whole creator session through the real screens, headless: every brush picked on the panel
// and dragged over the planet with the pointer, a preset colour, undo, Play, then meteors thrown
// at the drawing turned into a planet. Prints the planet's density before and after the throws.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/creation/CreationController.h"
#include "game/creation/PaintPlanet.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameSetup.h"
#include "game/flow/SceneController.h"
#include "game/voxel/VoxelSpawner.h"
#include "game/weapons/Terraformer.h"
#include "game/weapons/WeaponController.h"
#include "tests/support/HeadlessGame.h"

namespace {

using namespace Quillon::SceneManagement;
using Quillon::Weapons::WeaponController;

struct CreatorSession : vctest::HeadlessGame {
  void SetUp() override {
    GameSceneOptions scenes;
    scenes.scenarioFile = std::string(VC_SOURCE_DIR) + "/assets/scenarios/paint_planet.json";
    ASSERT_TRUE(StartGame(scenes, SceneName::Game));
    // The camera eases to the creator's view; strokes are aimed in world units once it is there.
    Frames(120);
  }
  void TearDown() override { WeaponController::SelectWeapon(nullptr); }
  static std::string Event(int frame, const char* type, glm::vec2 p) {
    std::ostringstream s;
    s << R"({"frame": )" << frame << R"(, "type": ")" << type << R"(", "x": )" << p.x << R"(, "y": )" << p.y;
    if (std::string(type) != "move") s << R"(, "button": 0)";
    s << "}";
    return s.str();
  }
  glm::vec2 Screen(glm::vec2 world) const {
    const glm::vec3 s = engine::Camera::main()->WorldToScreenPoint(glm::vec3(world, 0.0f));
    return {s.x, s.y};
  }
  void Click(const char* name) {
    engine::SceneObject* o = app->engine().Find(name);
    ASSERT_NE(o, nullptr) << name << " is not on screen";
    const auto* rt = o->GetComponent<engine::ui::RectTransform>();
    const glm::vec2 p = rt->LocalToScreenPoint(rt->rect().centre());
    Run(Event(0, "move", p) + "," + Event(1, "down", p) + "," + Event(2, "up", p), 4);
  }
  // Holds the pointer down and drags it through world points, one frame each, `passes` times.
  void Drag(std::initializer_list<glm::vec2> path, int passes = 1) {
    std::string e;
    int f = 0;
    const glm::vec2 first = Screen(*path.begin());
    e += Event(0, "move", first) + "," + Event(1, "down", first);
    f = 2;
    for (int k = 0; k < passes; ++k)
      for (glm::vec2 w : path) e += "," + Event(f++, "move", Screen(w));
    e += "," + Event(f++, "up", Screen(*(path.end() - 1)));
    Run(e, f + 2);
  }
  PaintPlanet* Planet() const { return CreationController::currentCustomPlanet.get(); }
  double DensitySum() const {
    double sum = 0.0;
    for (float d : Planet()->canvas.grid.density) sum += d > 0.0f ? d : 0.0f;
    return sum;
  }
  glm::vec4 Splat(int x, int y) const { return Planet()->canvas.texture.GetPixel(x, y); }
  glm::vec4 Colour(int x, int y) const { return Planet()->canvas.planetColour.GetPixel(x, y); }
  std::string Status() {
    engine::SceneObject* o = app->engine().Find("Status");
    return o ? o->GetComponentInChildren<engine::ui::Text>()->text : std::string();
  }
  bool Interactable(const char* name) {
    engine::SceneObject* o = app->engine().Find(name);
    return o && o->GetComponent<engine::ui::Selectable>()->interactable;
  }
};

TEST_F(CreatorSession, PaintWithEveryBrushPlayAndBreakIt) {
  ASSERT_EQ(GameSceneController::ActiveSceneName(), "PaintPlanet");
  ASSERT_NE(Planet(), nullptr) << "the creator opens with the scenario";
  EXPECT_EQ(WeaponController::_selectedWeapon, &Quillon::Weapons::TerraformerWeapon()) << "the build brush is in hand";

  // The first visit opens the help; it covers the planet until it has been read.
  engine::SceneObject* page = app->engine().Find("HelpPage0");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->activeInHierarchy());
  for (const char* next : {"HelpNext0", "HelpNext1", "HelpNext2"}) Click(next);
  EXPECT_FALSE(page->activeInHierarchy());
  EXPECT_EQ(engine::Preferences::Shared().GetInt("ShownCustomPlanetHelper"), 1);

  // Build a round body: back and forth over it, every point passed more than once.
  Click("BuildAdd");
  std::initializer_list<glm::vec2> blob{{-30, 20}, {0, 30}, {30, 20}, {35, -5}, {20, -30}, {-10, -35}, {-35, -10},
                                        {-15, 5},  {0, 0},  {15, 5},  {0, 15},  {-20, -15}, {10, -15}, {0, 0}};
  Drag(blob, 3);
  const double built = DensitySum();
  ASSERT_GT(built, 1000.0);
  EXPECT_GT(Planet()->canvas.grid.density[Planet()->canvas.GetIndex(128, 128)], 0.99f);

  // The opening line says how to build; it goes once another brush is in hand.
  const std::string opening = Status();
  EXPECT_FALSE(opening.empty());
  Click("BuildRemove");
  EXPECT_NE(Status(), opening);
  Drag({{30, 20}, {34, 18}}, 2);
  EXPECT_LT(DensitySum(), built) << "dig";

  Click("HeatAdd");
  Drag({{0, 0}, {4, 0}, {0, 4}}, 10);
  const float hot = Splat(128, 128).g;
  EXPECT_GT(hot, 0.0f) << "heat";
  Click("HeatRemove");
  Drag({{0, 0}}, 3);
  EXPECT_LT(Splat(128, 128).g, hot) << "cool";

  // A preset from the picker, then paint with it.
  Click("Swatch");
  Click("Preset4");
  EXPECT_EQ(CreationController::instance()->_paintType, PaintType::PaintVoxelTextureColour) << "picking a colour takes the brush";
  Click("Swatch");
  Click("ColourAdd");
  const glm::vec4 grey = Colour(128, 128);
  Drag({{0, 0}, {2, 0}}, 10);
  const glm::vec4 painted = Colour(128, 128);
  EXPECT_NE(painted, grey) << "paint";
  Click("ColourRemove");
  Drag({{0, 0}}, 3);
  EXPECT_EQ(Colour(128, 128), painted) << "fade takes no colour back";

  // Undo the last stroke (a scribble of the build brush).
  Click("BuildAdd");
  const double beforeScribble = DensitySum();
  Drag({{60, 60}, {70, 60}}, 2);
  ASSERT_GT(DensitySum(), beforeScribble);
  EXPECT_TRUE(Interactable("Undo"));
  Click("Undo");
  EXPECT_EQ(DensitySum(), beforeScribble);

  Click("Play");
  ASSERT_EQ(Planet(), nullptr);
  VoxelSpawner* body = CreationController::instance()->playedPlanet.get();
  ASSERT_NE(body, nullptr);
  for (const char* off : {"BuildAdd", "HeatAdd", "ColourRemove", "Play", "Save", "Undo"})
    EXPECT_FALSE(Interactable(off)) << off << " after Play";
  // The panel gives the bottom of the screen to the weapon menu, which would lie under it.
  const engine::ui::CanvasGroup::Effect tools = engine::ui::CanvasGroup::EffectOn(*app->engine().Find("Load"));
  EXPECT_EQ(tools.alpha, 0.0f);
  EXPECT_FALSE(tools.blocksRaycasts);
  EXPECT_FALSE(tools.interactable);
  auto bodyDensity = [body] {
    double sum = 0.0;
    for (float d : body->grid.density) sum += d > 0.0f ? d : 0.0f;
    return sum;
  };
  Frames(3);
  const double before = bodyDensity();

  // Meteors: key 1, then drags from the planet outwards, the way a player aims.
  Run(R"({"frame": 0, "type": "keydown", "key": "Alpha1"}, {"frame": 1, "type": "keyup", "key": "Alpha1"})", 3);
  ASSERT_NE(WeaponController::_selectedWeapon, nullptr);
  EXPECT_EQ(WeaponController::_selectedWeapon->name(), "Meteor");
  for (glm::vec2 aim : {glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(-1, 0)}) {
    Drag({{0, 0}, aim * 10.0f, aim * 20.0f, aim * 30.0f});
    Frames(150);
  }
  const double after = bodyDensity();
  std::printf("Painted planet density %.1f before the meteors, %.1f after\n", before, after);
  EXPECT_LT(after, before) << "the meteors carved the painted planet";
}

}  // namespace
