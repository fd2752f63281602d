// The main menu walked with a gamepad only, as a player on a couch would: the d-pad and the
// left stick move the focus, A opens what has it, B backs out of a panel; a pad plugged in
// mid-session works at once, and one pulled out mid-press leaves nothing held.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "game/flow/GameSetup.h"
#include "game/flow/SceneController.h"
#include "game/ui/ColourPicker.h"
#include "game/ui/UISwitchPreference.h"
#include "engine/render/Shader.h"
#include "tests/support/HeadlessGame.h"

namespace {

using namespace Quillon::SceneManagement;

struct MenuPad : vctest::HeadlessGame {
  void SetUp() override {
    ASSERT_TRUE(StartGame({}, SceneName::Menu));
    Frames(90);  // the Play button takes the focus a moment after the menu appears
  }
  void TearDown() override {
    app.reset();
    engine::Input::Reset();  // pads and keys are global: the next test starts with none
    engine::Preferences::CloseShared();
  }
  // Runs pad events, one list per frame, then `after` more frames.
  void Pad(const std::string& events, int after = 4) { Run(events, after); }
  static std::string Press(int frame, const char* button) {
    return R"({"frame": )" + std::to_string(frame) + R"(, "type": "paddown", "padbutton": ")" + button +
           R"("}, {"frame": )" + std::to_string(frame + 1) + R"(, "type": "padup", "padbutton": ")" + button + R"("})";
  }
  static std::string Stick(int frame, float x, float y) {
    return R"({"frame": )" + std::to_string(frame) + R"(, "type": "padaxis", "axis": "LeftX", "value": )" +
           std::to_string(x) + R"(}, {"frame": )" + std::to_string(frame) +
           R"(, "type": "padaxis", "axis": "LeftY", "value": )" + std::to_string(y) + "}";
  }
  std::string Focus() {
    engine::ui::EventSystem* es = engine::ui::EventSystem::current();
    engine::SceneObject* o = es ? es->currentSelectedGameObject() : nullptr;
    return o ? o->name() : "nothing";
  }
  bool Open(const char* panel) {
    engine::SceneObject* o = app->engine().Find(panel);
    return o && o->activeInHierarchy();
  }
};

TEST_F(MenuPad, TheDPadAndStickMoveAOpensAndBBacksOut) {
  ASSERT_EQ(Focus(), "PlayButton");
  Pad(R"({"frame": 0, "type": "padadd"})");
  ASSERT_EQ(engine::Input::padCount(), 1);

  Pad(Press(0, "DPadDown"));
  EXPECT_EQ(Focus(), "SettingsButton");
  Pad(Press(0, "A"), 30);
  EXPECT_TRUE(Open("SettingsPanel")) << "A clicks the focused button";
  Pad(Press(0, "B"), 10);
  EXPECT_TRUE(Open("SettingsPanel")) << "a press this soon after opening is not taken as back";
  Frames(40);
  Pad(Press(0, "B"), 30);
  EXPECT_FALSE(Open("SettingsPanel")) << "B backs out";

  // The stick: pushed past half way it moves once, held it repeats, resting it stops.
  engine::ui::EventSystem::current()->SetSelectedGameObject(app->engine().Find("PlayButton"));
  Pad(Stick(0, 0.1f, -0.9f), 2);
  EXPECT_EQ(Focus(), "SettingsButton");
  Pad(Stick(0, 0.05f, 0.1f), 2);  // back within the dead zone
  Pad(Stick(0, 0.0f, -0.3f), 2);  // a nudge short of half way moves nothing
  EXPECT_EQ(Focus(), "SettingsButton");
  Pad(Stick(0, 0.0f, -1.0f), 2);
  EXPECT_EQ(Focus(), "ExtrasButton");
  Pad(Stick(0, 0.0f, 0.0f) + "," + Stick(1, 0.0f, 1.0f), 3);
  EXPECT_EQ(Focus(), "SettingsButton") << "and back up";
  Pad(Stick(0, 0.0f, 0.0f), 2);
  Pad(Press(0, "DPadDown"), 2);
  EXPECT_EQ(Focus(), "ExtrasButton");
  Pad(Press(0, "A"), 30);
  EXPECT_TRUE(Open("ExtrasPanel"));
}

TEST_F(MenuPad, APadPulledOutMidPressLeavesNothingHeldAndAnotherTakesOver) {
  Pad(R"({"frame": 0, "type": "padadd", "pad": 1}, {"frame": 1, "type": "paddown", "pad": 1, "padbutton": "DPadDown"},
         {"frame": 2, "type": "padremove", "pad": 1})",
      3);
  EXPECT_EQ(engine::Input::padCount(), 0);
  EXPECT_FALSE(engine::Input::GetPadDirection(engine::PadDirection::Down));
  const std::string focus = Focus();
  Frames(60);  // a held direction would repeat here
  EXPECT_EQ(Focus(), focus) << "nothing stays pushed once the pad is gone";

  Pad(R"({"frame": 0, "type": "padadd", "pad": 2}, )" + std::string(R"({"frame": 1, "type": "paddown", "pad": 2, "padbutton": "DPadUp"},
         {"frame": 2, "type": "padup", "pad": 2, "padbutton": "DPadUp"})"));
  EXPECT_NE(Focus(), focus) << "the new pad moves the focus straight away";
}

// The settings screen with the pad: every control of every row can be reached by the moves the
// pad makes (a slider keeps left and right for its value), nothing behind the panel can, A
// presses, B closes the panel on top; a finger's tap works the same controls.
TEST_F(MenuPad, EveryRowOfTheSettingsIsReachedAndNothingBehindIt) {
  Pad(R"({"frame": 0, "type": "padadd"})");
  Pad(Press(0, "DPadDown"));
  ASSERT_EQ(Focus(), "SettingsButton");
  Pad(Press(0, "A"), 30);
  ASSERT_TRUE(Open("SettingsPanel"));
  engine::SceneObject* panel = app->engine().Find("SettingsPanel");
  auto inside = [panel](const engine::SceneObject* o) {
    for (const engine::Transform* t = &o->transform(); t; t = t->parent())
      if (&t->sceneObject() == panel) return true;
    return false;
  };
  auto label = [](const engine::SceneObject* o) {
    const engine::Transform* p = o->transform().parent();
    return (p ? p->sceneObject().name() + "/" : std::string()) + o->name();
  };
  engine::ui::EventSystem* es = engine::ui::EventSystem::current();
  ASSERT_NE(es->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(label(es->currentSelectedGameObject()), "Effects/Slider") << "the focus starts on the first row";

  // Every control the moves reach from there.
  std::set<std::string> reached;
  std::vector<engine::ui::Selectable*> todo{es->currentSelectedGameObject()->GetComponent<engine::ui::Selectable>()};
  while (!todo.empty()) {
    engine::ui::Selectable* s = todo.back();
    todo.pop_back();
    if (!s || !reached.insert(label(&s->sceneObject())).second) continue;
    EXPECT_TRUE(inside(&s->sceneObject())) << label(&s->sceneObject()) << " lies behind the panel";
    todo.push_back(s->FindSelectableOnUp());
    todo.push_back(s->FindSelectableOnDown());
    if (!s->GetComponent<engine::ui::Slider>()) {
      todo.push_back(s->FindSelectableOnLeft());
      todo.push_back(s->FindSelectableOnRight());
    }
  }
  for (const char* control : {"Effects/Slider", "Effects/Mute", "Music/Slider", "Music/Mute", "Sound/SoundButton",
                              "Graphics/GraphicsButton", "Language/LanguageButton", "GridColour/GridColourButton",
                              "GridColour/GridResetButton", "GridIntensity/Slider", "ReducedMotion/ReducedMotionSwitch",
                              "SettingsPanel/CloseButton"})
    EXPECT_TRUE(reached.count(control)) << control << " cannot be reached with the pad";

  // The pad itself: down twice to the sound switch, A presses it.
  Pad(Press(0, "DPadDown"), 2);
  Pad(Press(0, "DPadDown"), 2);
  ASSERT_EQ(Focus(), "SoundButton");
  Pad(Press(0, "A"), 4);
  EXPECT_EQ(engine::Preferences::Shared().GetInt("enableSound", -1), 0);

  // A finger's tap on the reduced-motion switch.
  engine::SceneObject* sw = app->engine().Find("ReducedMotionSwitch");
  const auto* rt = sw->GetComponent<engine::ui::RectTransform>();
  const glm::vec2 p = rt->LocalToScreenPoint(rt->rect().centre());
  const std::string at = R"(, "finger": 3, "x": )" + std::to_string(p.x) + R"(, "y": )" + std::to_string(p.y) + "}";
  Pad(R"({"frame": 0, "type": "touchdown")" + at + R"(, {"frame": 2, "type": "touchup")" + at, 4);
  EXPECT_TRUE(sw->GetComponent<Quillon::UI::UISwitchPreference>()->isOn());

  // The tap left the focus on the switch. Up to the grid's reset, left to its colour.
  ASSERT_EQ(Focus(), "ReducedMotionSwitch");
  Pad(Press(0, "DPadUp"), 2);
  EXPECT_EQ(Focus(), "GridResetButton");
  Pad(Press(0, "DPadLeft"), 2);
  ASSERT_EQ(Focus(), "GridColourButton");
  // B: the grid's picker first, then the settings, then the focus is back on the menu.
  Pad(Press(0, "A"), 45);
  ASSERT_TRUE(Open("GridColourPanel"));
  EXPECT_EQ(Focus(), "GridCloseButton");
  // Up through the presets to the hue bar, whose moves along it step the hue; up again to the
  // square, where they step saturation and value. The grid takes each step at once.
  auto* picker = app->engine().Find("ColourPicker")->GetComponent<Quillon::UI::ColourPicker>();
  for (int i = 0; i < 4 && Focus() != "Hue"; ++i) Pad(Press(0, "DPadUp"), 2);
  ASSERT_EQ(Focus(), "Hue");
  const glm::vec3 before = picker->HSV;
  Pad(Press(0, "DPadLeft"), 2);
  EXPECT_NEAR(picker->HSV.x, before.x - Quillon::UI::UIColourPickerKeys::kStep, 1e-4f);
  EXPECT_EQ(engine::Shader::GetGlobalColour("_Grid_Colour"), picker->PickedColour());
  Pad(Press(0, "DPadUp"), 2);
  ASSERT_EQ(Focus(), "SaturationValue");
  Pad(Press(0, "DPadDown"), 2);
  EXPECT_NEAR(picker->HSV.z, before.z - Quillon::UI::UIColourPickerKeys::kStep, 1e-4f);
  EXPECT_EQ(Focus(), "SaturationValue") << "a step inside the square keeps the focus there";
  EXPECT_EQ(engine::Shader::GetGlobalColour("_Grid_Colour"), picker->PickedColour());
  Pad(Press(0, "B"), 45);
  EXPECT_FALSE(Open("GridColourPanel"));
  EXPECT_TRUE(Open("SettingsPanel"));
  EXPECT_EQ(Focus(), "GridColourButton") << "the focus comes back to what opened the picker";
  Pad(Press(0, "B"), 4);
  EXPECT_FALSE(Open("SettingsPanel"));
  EXPECT_EQ(Focus(), "SettingsButton");
}

// The mute buttons sit right of their sliders, which keep left and right for the volume: a
// fresh press past the slider's end goes on to the mute button, a held one stops at the end.
TEST_F(MenuPad, EachMuteButtonIsReachedFromItsSliderEnd) {
  Pad(R"({"frame": 0, "type": "padadd"})");
  Pad(Press(0, "DPadDown"));
  Pad(Press(0, "A"), 30);
  ASSERT_TRUE(Open("SettingsPanel"));
  engine::ui::EventSystem* es = engine::ui::EventSystem::current();
  auto row = [es] {
    const engine::SceneObject* o = es->currentSelectedGameObject();
    const engine::Transform* p = o ? o->transform().parent() : nullptr;
    return (p ? p->sceneObject().name() + "/" : std::string()) + (o ? o->name() : "nothing");
  };
  engine::SceneObject* panel = app->engine().Find("SettingsPanel");
  auto value = [panel](const char* rowName) {
    for (engine::Transform* r : panel->transform().children())
      if (r->sceneObject().name() == rowName)
        for (engine::Transform* c : r->children())
          if (auto* s = c->sceneObject().GetComponent<engine::ui::Slider>()) return s->value();
    return -1.0f;
  };
  ASSERT_EQ(row(), "Effects/Slider");
  ASSERT_FLOAT_EQ(value("Effects"), 1.0f) << "effects start full";
  Pad(Press(0, "DPadRight"), 2);
  EXPECT_EQ(row(), "Effects/Mute");
  Pad(Press(0, "A"), 4);
  EXPECT_LT(value("Effects"), 1.0f) << "A on the mute button mutes";
  Pad(Press(0, "DPadLeft"), 2);
  EXPECT_EQ(row(), "Effects/Slider");

  Pad(Press(0, "DPadDown"), 2);
  ASSERT_EQ(row(), "Music/Slider");
  ASSERT_FLOAT_EQ(value("Music"), 0.5f) << "music starts at half";
  Pad(R"({"frame": 0, "type": "paddown", "padbutton": "DPadRight"}, {"frame": 150, "type": "padup", "padbutton": "DPadRight"})",
      154);
  EXPECT_FLOAT_EQ(value("Music"), 1.0f);
  EXPECT_EQ(row(), "Music/Slider") << "held, the press fills the slider and stops";
  Pad(Press(0, "DPadRight"), 2);
  EXPECT_EQ(row(), "Music/Mute");
  EXPECT_FLOAT_EQ(value("Music"), 1.0f);
  Pad(Press(0, "DPadUp"), 2);
  EXPECT_EQ(row(), "Effects/Mute");
}

}  // namespace
