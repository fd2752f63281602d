// The settings screen as a player uses it, headless: every control is clicked where it is
// drawn and must change what it shows; after a restart on the same store the values are back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <string>
#include <unistd.h>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioController.h"
#include "game/flow/AudioHookup.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameSetup.h"
#include "game/flow/SceneController.h"
#include "game/settings/GraphicsController.h"
#include "game/settings/LocalisationController.h"
#include "game/settings/SaveGame.h"
#include "game/settings/SetGrid.h"
#include "game/ui/UIButtonAudio.h"
#include "game/ui/UIButtonGraphics.h"
#include "game/ui/UIIcons.h"
#include "game/ui/UISliderBase.h"
#include "game/ui/UISwitchPreference.h"

namespace {

using namespace Quillon::SceneManagement;
using engine::SceneObject;

struct SettingsSession : ::testing::Test {
  void CheckWhatTheFirstRunLeft(const char* store, const char* expect);
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vc_settings_session_" + std::to_string(::getpid()));
  std::unique_ptr<engine::Application> app;

  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override {
    Quit();
    std::filesystem::remove_all(dir);
  }
  void Launch() { Launch((dir / "prefs.db").string()); }
  void Launch(const std::string& store) {
    ASSERT_TRUE(engine::Preferences::OpenShared(store));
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
  // Presses and releases keys one after another, then lets `after` frames pass.
  void Keys(std::initializer_list<const char*> keys, int after = 4) {
    std::string events;
    int frame = 0;
    for (const char* k : keys) {
      if (!events.empty()) events += ", ";
      events += R"({"frame": )" + std::to_string(frame) + R"(, "type": "keydown", "key": ")" + k + R"("}, {"frame": )" +
                std::to_string(frame + 1) + R"(, "type": "keyup", "key": ")" + k + R"("})";
      frame += 3;
    }
    auto script = std::make_unique<engine::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(script->Parse(R"({"events": [)" + events + "]}", error)) << error;
    app->input().SetScript(std::move(script));
    Frames(frame + after);
  }
  std::string Focus() {
    engine::ui::EventSystem* es = engine::ui::EventSystem::current();
    engine::SceneObject* o = es ? es->currentSelectedGameObject() : nullptr;
    return o ? o->name() : "nothing";
  }
  bool Open(const char* name) {
    SceneObject* o = Find(name);
    return o && o->activeInHierarchy();
  }
  std::string SoundText() { return Find("SoundButton")->GetComponent<Quillon::UI::UIButtonAudio>()->audioText->text; }
  bool ReducedMotionShowsOn() {
    return Find("ReducedMotionSwitch")->GetComponent<Quillon::UI::UISwitchPreference>()->knob->anchoredPosition.x > 0.0f;
  }
  glm::vec4 Swatch() { return Find("Swatch")->GetComponent<engine::ui::Image>()->colour; }
  float MasterLevel() {
    float v = 0.0f;
    EXPECT_TRUE(app->engine().GetSystem<engine::AudioSystem>()->mixer().GetFloat("masterVol", v));
    return v;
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

// Each panel's Close closes that panel and only that one, back to the panel beneath.
TEST_F(SettingsSession, EachCloseButtonClosesOnlyItsOwnPanel) {
  Launch();
  Click(Find("LanguageButton"));
  ASSERT_TRUE(Open("LanguagePanel"));
  Click(Child(Find("LanguagePanel"), "CloseButton"));
  EXPECT_FALSE(Open("LanguagePanel"));
  EXPECT_TRUE(Open("SettingsPanel"));

  Click(Find("GridColourButton"));
  ASSERT_TRUE(Open("GridColourPanel"));
  Click(Find("GridCloseButton"));
  EXPECT_FALSE(Open("GridColourPanel"));
  EXPECT_TRUE(Open("SettingsPanel"));

  Click(Child(Find("SettingsPanel"), "CloseButton"));
  EXPECT_FALSE(Open("SettingsPanel"));
}

// What the second run must show, as the first run left it.
constexpr glm::vec4 kPickedRed{1.0f, 0.0f, 0.0f, 1.0f};

std::string SelfPath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// The second process of the test below: the store the first one left, and what it must show.
void SettingsSession::CheckWhatTheFirstRunLeft(const char* store, const char* expect) {
  float intensity = -1.0f;
  std::ifstream(expect) >> intensity;
  Launch(store);
  using Quillon::Localisation::Localised;
  EXPECT_EQ(SoundText(), Localised("audio.off"));
  EXPECT_LT(MasterLevel(), -150.0f);
  EXPECT_TRUE(ReducedMotionShowsOn());
  EXPECT_EQ(engine::Shader::GetGlobalColour(SetGrid::kColourProperty), kPickedRed);
  EXPECT_EQ(Swatch(), kPickedRed);
  EXPECT_FLOAT_EQ(SliderOf("GridIntensity")->value(), intensity);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat(SetGrid::kIntensityProperty), intensity);
  EXPECT_EQ(LitPips(), 1);
  EXPECT_FALSE(app->engine().GetSystem<engine::RenderSystem>()->hdr());
  EXPECT_EQ(app->engine().GetSystem<engine::RenderSystem>()->renderScale(), 0.5f);
}

// The settings screen's newer rows, by pointer and by keys, and then a second process of the
// game on the same store: the sound switch, the grid's colour from the picker and its
// intensity, the reduced-motion switch and the quality all come back as they were left.
TEST_F(SettingsSession, TheSwitchesTheGridAndTheQualityComeBackInASecondProcess) {
  if (const char* expect = std::getenv("VC_SETTINGS_EXPECT")) {
    const char* store = std::getenv("VOIDCARVER_PREFS");
    ASSERT_NE(store, nullptr);
    CheckWhatTheFirstRunLeft(store, expect);
    return;
  }
  Launch();
  if (!Quillon::UI::UIIcons::Shared().loaded()) GTEST_SKIP() << "the generated icons are missing";
  ASSERT_NE(SetGrid::instance.get(), nullptr) << "the background carries the grid";
  using Quillon::Localisation::Localised;
  // A first start: sound on and audible, no reduced motion, the default grid.
  EXPECT_EQ(SoundText(), Localised("audio.on"));
  EXPECT_FLOAT_EQ(MasterLevel(), 0.0f);
  EXPECT_FALSE(ReducedMotionShowsOn());
  EXPECT_EQ(Swatch(), SetGrid::instance->gridColour);
  EXPECT_FLOAT_EQ(SliderOf("GridIntensity")->value(), SetGrid::instance->gridAlpha);
  EXPECT_EQ(Focus(), "Slider") << "the focus starts on the first row";

  // The pointer: the sound switch, the reduced-motion switch.
  Click(Find("SoundButton"));
  EXPECT_EQ(SoundText(), Localised("audio.off"));
  EXPECT_LT(MasterLevel(), -150.0f) << "sound off silences every channel";
  EXPECT_EQ(engine::Preferences::Shared().GetInt("enableSound", -1), 0);
  Click(Find("ReducedMotionSwitch"));
  EXPECT_TRUE(ReducedMotionShowsOn());
  EXPECT_EQ(engine::Preferences::Shared().GetInt("ReducedMotion", -1), 1);

  // The reset puts the grid's defaults back, on the screen, in the shader and in the store.
  Click(Child(Child(Find("SettingsPanel"), "GridIntensity"), "Slider"), {0.8f, 0.5f});
  EXPECT_NEAR(SliderOf("GridIntensity")->value(), 0.8f, 0.06f);
  Click(Find("GridResetButton"));
  EXPECT_FLOAT_EQ(SliderOf("GridIntensity")->value(), SetGrid::instance->gridAlpha);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat(SetGrid::kIntensityProperty), SetGrid::instance->gridAlpha);
  EXPECT_FLOAT_EQ(engine::Preferences::Shared().GetFloat("GridAlpha", -1.0f), SetGrid::instance->gridAlpha);
  EXPECT_EQ(Swatch(), SetGrid::instance->gridColour);

  // The grid's colour from the picker: the grid shows it at once; Escape closes the picker only.
  Click(Find("GridColourButton"));
  ASSERT_TRUE(Open("GridColourPanel"));
  Click(Find("Preset0"));
  EXPECT_EQ(engine::Shader::GetGlobalColour(SetGrid::kColourProperty), kPickedRed);
  EXPECT_EQ(Swatch(), kPickedRed);
  Frames(40);  // a panel takes Escape a moment after it opens
  Keys({"Escape"});
  EXPECT_FALSE(Open("GridColourPanel"));
  EXPECT_TRUE(Open("SettingsPanel")) << "one press closes one panel";

  // The intensity: a click a quarter along, then a key step to the right.
  Click(Child(Child(Find("SettingsPanel"), "GridIntensity"), "Slider"), {0.25f, 0.5f});
  const float clicked = SliderOf("GridIntensity")->value();
  EXPECT_NEAR(clicked, 0.25f, 0.06f);
  Keys({"RightArrow"});
  const float intensity = SliderOf("GridIntensity")->value();
  EXPECT_NEAR(intensity, clicked + 0.1f, 1e-4f);
  EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat(SetGrid::kIntensityProperty), intensity);

  // Keys alone reach the quality button (Tab walks the rows in reading order) and press it.
  for (int i = 0; i < 12 && Focus() != "GraphicsButton"; ++i) Keys({"Tab"}, 1);
  ASSERT_EQ(Focus(), "GraphicsButton");
  Keys({"Return"});
  EXPECT_EQ(LitPips(), 1);
  EXPECT_FALSE(app->engine().GetSystem<engine::RenderSystem>()->hdr());

  // Escape closes the settings, and the focus goes back to the menu's Settings button.
  Keys({"Escape"});
  EXPECT_FALSE(Open("SettingsPanel"));
  EXPECT_EQ(Focus(), "SettingsButton");
  Quit();

  const std::filesystem::path expect = dir / "expect.txt";
  std::ofstream(expect) << std::setprecision(9) << intensity << "\n";
  const std::string command = "VOIDCARVER_PREFS='" + (dir / "prefs.db").string() + "' VC_SETTINGS_EXPECT='" +
                              expect.string() + "' '" + SelfPath() +
                              "' --gtest_filter=SettingsSession.TheSwitchesTheGridAndTheQualityComeBackInASecondProcess > '" +
                              (dir / "second.log").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream logFile(dir / "second.log");
  const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("[  PASSED  ] 1 test"), std::string::npos) << log;
}

}  // namespace
