// A whole session through the real screens, headless: the menu, Play, every scenario twice,
// reset, hiding and showing the controls, back to the menu and into the game again, all by
// clicks on the buttons where they are drawn. Nothing of one scenario may outlive the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "game/content/ScenarioList.h"
#include "game/flow/GameSetup.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/GameScenes.h"
#include "game/flow/SceneController.h"
#include "game/input/CameraControl.h"
#include "game/ui/UIHideElements.h"
#include "game/weapons/WeaponController.h"

namespace {

using namespace Quillon::SceneManagement;

struct Session : ::testing::Test {
  std::unique_ptr<engine::Application> app;
  std::vector<std::string> scenes;

  void SetUp() override {
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    engine::ApplicationOptions o;
    o.headless = true;
    o.dt = 1.0f / 60.0f;
    app = std::make_unique<engine::Application>(o);
    ASSERT_TRUE(app->ok()) << app->error();
    SceneController::onActiveSceneHandlerE.Add(this, &Session::Active);
    Quillon::Core::StartGame(*app, {}, SceneName::Menu);
  }
  void TearDown() override { SceneController::onActiveSceneHandlerE.RemoveOwner(this); }
  void Active(SceneName s) { scenes.push_back(SceneNameText(s)); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->engine().Step(1.0f / 60.0f);
  }
  // A left click in the middle of the named button, as the player would make it.
  void Click(const char* name) {
    engine::SceneObject* o = app->engine().Find(name);
    ASSERT_NE(o, nullptr) << name << " is not on screen";
    const auto* rt = o->GetComponent<engine::ui::RectTransform>();
    const glm::vec2 p = rt->LocalToScreenPoint(rt->rect().centre());
    const std::string x = std::to_string(p.x), y = std::to_string(p.y);
    auto script = std::make_unique<engine::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(script->Parse(R"({"events": [{"frame": 0, "type": "move", "x": )" + x + R"(, "y": )" + y +
                                  R"(}, {"frame": 1, "type": "down", "button": 0}, {"frame": 2, "type": "up", "button": 0}]})",
                              error))
        << error;
    app->input().SetScript(std::move(script));
    Frames(4);
  }
  void Press(const char* key) {
    auto script = std::make_unique<engine::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(script->Parse(std::string(R"({"events": [{"frame": 0, "type": "keydown", "key": ")") + key +
                                  R"("}, {"frame": 1, "type": "keyup", "key": ")" + key + R"("}]})",
                              error))
        << error;
    app->input().SetScript(std::move(script));
    Frames(3);
  }
  void ChooseScenario(const ScenarioEntry& s) {
    Click("ScenariosButton");
    Click(("Select " + s.data.name).c_str());
    Frames(2);
    ASSERT_EQ(GameSceneController::ActiveSceneName(), s.data.name);
  }
};

TEST_F(Session, MenuToGameThroughEveryScenarioAndBack) {
  Frames(60);  // the first menu selection is made after a short delay
  ASSERT_EQ(scenes, std::vector<std::string>{"Menu"});
  // The menu walks with the keyboard: down to Settings, open it, Escape closes it again.
  Press("DownArrow");
  Press("Return");
  ASSERT_TRUE(app->engine().Find("SettingsPanel"));
  Frames(40);
  Press("Escape");
  EXPECT_FALSE(app->engine().Find("SettingsPanel"));
  Click("PlayButton");
  Frames(150);
  ASSERT_EQ(scenes, (std::vector<std::string>{"Menu", "Game"}));
  ASSERT_NE(SceneController::instance(), nullptr);
  EXPECT_FALSE(SceneController::instance()->transitioning());
  const std::vector<ScenarioEntry>& all = ShippedScenarios();
  ASSERT_GE(all.size(), 3u);
  // The camera can be panned over every body of every scenario.
  ASSERT_TRUE(CameraControl::instanceExists());
  const float reach = static_cast<float>(CameraControl::instance()->moveRange);
  for (const ScenarioEntry& s : all)
    for (const ScenarioBody& b : s.data.bodies) EXPECT_LE(glm::length(b.position), reach) << s.data.name << " " << b.name;
  EXPECT_EQ(GameSceneController::ActiveSceneName(), all.front().data.name);

  std::vector<std::string> seen;
  size_t objectsAfterFirst = 0;
  int switches = 0;
  for (int round = 0; round < 4; ++round)
    for (const ScenarioEntry& s : all) {
      ChooseScenario(s);
      Frames(20);
      if (++switches == 1) objectsAfterFirst = app->engine().objectCount();
      if (switches == 1 + static_cast<int>(all.size()) * 3) {
        EXPECT_EQ(app->engine().objectCount(), objectsAfterFirst) << "after " << switches << " switches";
      }
      seen.push_back(GameSceneController::ActiveSceneName());
    }
  EXPECT_EQ(seen.size(), all.size() * 4);

  Click("ResetButton");
  Frames(2);
  EXPECT_EQ(GameSceneController::ActiveSceneName(), all.back().data.name) << "reset restarts the selected scenario";

  Click("HideButton");
  Frames(40);
  ASSERT_NE(Quillon::UI::UIHideElements::instance(), nullptr);
  EXPECT_EQ(Quillon::UI::UIHideElements::instance()->_currentLayout, Quillon::UI::UIHideElements::UILayout::Hide);
  Click("ResetButton");  // hidden controls take no clicks
  Click("HideButton");
  Frames(40);
  EXPECT_TRUE(Quillon::UI::UIHideElements::LayoutIsDefault());

  // Escape: first it only puts a weapon down, then it pauses, then it resumes.
  Press("Alpha1");
  ASSERT_NE(Quillon::Weapons::WeaponController::_selectedWeapon, nullptr);
  Press("Escape");
  EXPECT_EQ(Quillon::Weapons::WeaponController::_selectedWeapon, nullptr);
  EXPECT_FALSE(app->engine().Find("PauseOverlay"));
  Press("Escape");
  EXPECT_TRUE(app->engine().Find("PauseOverlay"));
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  Press("Escape");
  EXPECT_FALSE(app->engine().Find("PauseOverlay"));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  Click("ScenariosButton");
  Press("Escape");
  EXPECT_FALSE(app->engine().Find("ScenarioList")) << "an open panel closes first";
  EXPECT_FALSE(app->engine().Find("PauseOverlay"));

  Press("Escape");
  Click("PauseMenuButton");
  Frames(150);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "leaving the game never leaves time stopped";
  Click("PlayButton");
  Frames(150);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Menu", "Game", "Menu", "Game"}));
  EXPECT_EQ(GameSceneController::ActiveSceneName(), all.front().data.name);
}

// The settings screen in the game: the game's own button opens it with time stopped; from the
// pause overlay it opens over the overlay and closing it goes back there, still paused; Escape
// and Close both close it.
TEST_F(Session, TheGamesSettingsStopTimeAndCloseBackToWhereTheyWereOpened) {
  Frames(60);
  Click("PlayButton");
  Frames(150);
  ASSERT_EQ(scenes, (std::vector<std::string>{"Menu", "Game"}));

  Click("GameSettingsButton");
  ASSERT_TRUE(app->engine().Find("SettingsPanel"));
  EXPECT_FALSE(app->engine().Find("PauseOverlay"));
  Frames(2);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the game waits while the settings are open";
  Frames(40);
  Press("Escape");
  EXPECT_FALSE(app->engine().Find("SettingsPanel"));
  EXPECT_FALSE(app->engine().Find("PauseOverlay")) << "one press closes the settings and pauses nothing";
  Frames(2);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  Press("Escape");
  ASSERT_TRUE(app->engine().Find("PauseOverlay"));
  Click("PauseSettingsButton");
  ASSERT_TRUE(app->engine().Find("SettingsPanel"));
  Click("CloseButton");
  EXPECT_FALSE(app->engine().Find("SettingsPanel"));
  EXPECT_TRUE(app->engine().Find("PauseOverlay")) << "closing goes back to the pause overlay";
  Frames(2);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  Click("PauseSettingsButton");
  Frames(40);
  Press("Escape");
  EXPECT_FALSE(app->engine().Find("SettingsPanel"));
  EXPECT_TRUE(app->engine().Find("PauseOverlay"));
  Click("ResumeButton");
  Frames(2);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
