// The settings screen as a player uses it, headless: every control is clicked where it is
// drawn and must change what it shows; after a restart on the same store the values are back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/audio/AudioController.h"
#include "game/flow/AudioHookup.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameSetup.h"
#include "game/flow/SceneController.h"
#include "game/settings/GraphicsController.h"
#include "game/settings/SaveGame.h"
#include "game/ui/UIButtonGraphics.h"
#include "game/ui/UIIcons.h"
#include "game/ui/UISliderBase.h"

namespace {

using namespace Quillon::SceneManagement;
using engine::SceneObject;

struct SettingsSession : ::testing::Test {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vc_settings_session_" + std::to_string(::getpid()));
  std::unique_ptr<engine::Application> app;

  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override {
    Quit();
    std::filesystem::remove_all(dir);
  }
  void Launch() {
    ASSERT_TRUE(engine::Preferences::OpenShared((dir / "prefs.db").string()));
    engine::ApplicationOptions o;
    o.headless = true;
    o.dt = 1.0f / 60.0f;
    app = std::make_unique<engine::Application>(o);
    ASSERT_TRUE(app->ok()) << app->error();
    Quillon::Core::StartGame(*app, {}, SceneName::Menu);
    Frames(60);
    Click(Find("SettingsButton"));
    ASSERT_NE(Find("SettingsPanel"), nullptr);
  }
  void Quit() {
    app.reset();
    engine::Preferences::CloseShared();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->engine().Step(1.0f / 60.0f);
  }
  SceneObject* Find(const char* name) { return app->engine().Find(name); }
  static SceneObject* Child(SceneObject* o, const char* name) {
    if (!o) return nullptr;
    for (engine::Transform* c : o->transform().children())
      if (c->sceneObject().name() == name) return &c->sceneObject();
    return nullptr;
  }
  // A left click at a fraction of the object's rectangle (the middle by default).
  void Click(SceneObject* o, glm::vec2 at = {0.5f, 0.5f}) {
    ASSERT_NE(o, nullptr);
    const auto* rt = o->GetComponent<engine::ui::RectTransform>();
    const engine::ui::Rect r = rt->rect();
    const glm::vec2 p = rt->LocalToScreenPoint(r.min + r.size() * at);
    auto script = std::make_unique<engine::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(script->Parse(R"({"events": [{"frame": 0, "type": "move", "x": )" + std::to_string(p.x) +
                                  R"(, "y": )" + std::to_string(p.y) +
                                  R"(}, {"frame": 1, "type": "down", "button": 0}, {"frame": 2, "type": "up", "button": 0}]})",
                              error))
        << error;
    app->input().SetScript(std::move(script));
    Frames(4);
  }
  engine::ui::Slider* SliderOf(const char* row) {
    SceneObject* s = Child(Child(Find("SettingsPanel"), row), "Slider");
    return s ? s->GetComponent<engine::ui::Slider>() : nullptr;
  }
  SceneObject* MuteOf(const char* row) { return Child(Child(Find("SettingsPanel"), row), "Mute"); }
  bool MuteIconShowsOn(const char* row) {
    auto* volume = MuteOf(row)->GetComponent<UISliderBase>();
    return volume->_icon->sprite.uv.min == volume->_audioOn.uv.min;
  }
  int LitPips() {
    auto* b = Find("GraphicsButton")->GetComponent<Quillon::UI::UIButtonGraphics>();
    int lit = 0;
    for (const auto& p : b->graphicsPip) lit += p->sprite.uv.min == b->graphicsOn.uv.min;
    return lit;
  }
  float MusicLevel() {
    float v = 0.0f;
    EXPECT_TRUE(app->engine().GetSystem<engine::AudioSystem>()->mixer().GetFloat("musicVol", v));
    return v;
  }
};

TEST_F(SettingsSession, EveryControlChangesWhatItShowsAndTheValuesOutliveARestart) {
  Launch();
  if (!Quillon::UI::UIIcons::Shared().loaded()) GTEST_SKIP() << "the generated icons are missing";
  ASSERT_NE(SliderOf("Effects"), nullptr);
  ASSERT_NE(SliderOf("Music"), nullptr);
  // First run: full effects, half music, top quality.
  EXPECT_FLOAT_EQ(SliderOf("Effects")->value(), 1.0f);
  EXPECT_FLOAT_EQ(SliderOf("Music")->value(), 0.5f);
  EXPECT_EQ(LitPips(), 4);

  // The music slider, clicked a quarter along, sets the stored volume and the mixer together.
  Click(Find("SettingsPanel") ? Child(Child(Find("SettingsPanel"), "Music"), "Slider") : nullptr, {0.25f, 0.5f});
  const float music = SliderOf("Music")->value();
  EXPECT_NEAR(music, 0.25f, 0.06f);
  EXPECT_FLOAT_EQ(SaveGame::GetMusicVolume(), music);
  // A running fade-in may still be writing; once it ends the mixer sits at the slider's level.
  Frames(90);
  EXPECT_FLOAT_EQ(MusicLevel(), Quillon::Audio::AudioController::VolumeToDecibels(music));

  // Muting the effects shows the off icon and leaves the mute value.
  EXPECT_TRUE(MuteIconShowsOn("Effects"));
  Click(MuteOf("Effects"));
  EXPECT_FALSE(MuteIconShowsOn("Effects"));
  EXPECT_FLOAT_EQ(SliderOf("Effects")->value(), Quillon::Audio::AudioController::kMuteVolume);

  // Quality: 3 → 0 → 1, one pip more each step after the wrap.
  Click(Find("GraphicsButton"));
  EXPECT_EQ(LitPips(), 1);
  EXPECT_FALSE(app->engine().GetSystem<engine::RenderSystem>()->hdr());
  Click(Find("GraphicsButton"));
  EXPECT_EQ(LitPips(), 2);
  EXPECT_EQ(app->engine().GetSystem<engine::RenderSystem>()->renderScale(), 0.5f);
  EXPECT_TRUE(app->engine().GetSystem<engine::RenderSystem>()->hdr());

  Quit();
  Launch();
  EXPECT_FLOAT_EQ(SliderOf("Music")->value(), music);
  EXPECT_FLOAT_EQ(SliderOf("Effects")->value(), Quillon::Audio::AudioController::kMuteVolume);
  EXPECT_FALSE(MuteIconShowsOn("Effects"));
  EXPECT_EQ(LitPips(), 2);
  EXPECT_EQ(app->engine().GetSystem<engine::RenderSystem>()->renderScale(), 0.5f);
  EXPECT_TRUE(app->engine().GetSystem<engine::RenderSystem>()->hdr());
}

}  // namespace
