/*
 * Exercises the grid settings, the mute slider and the release button, checking that stored
 * preferences, global shader values and static events agree with what the player sees. Grid values
 * travel from component defaults or preferences into shader globals, and back into preferences
 * when they are saved. Preferences, shader globals and the grid instance outlive a single object,
 * so the fixture clears the first two before each test, and the restart test destroys its grid
 * before making another.
 */
#include "GameUiFixture.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Shader.h"
#include "game/settings/SetGrid.h"
#include "game/input/UIButtonControl.h"
#include "game/ui/UISliderBase.h"
#include "game/weapons/WeaponController.h"

using engine::Shader;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Slider;

namespace {

struct Settings : GameUiFixture {
  void SetUp() override {
    GameUiFixture::SetUp();
    // The in-memory store keeps real settings out of the tests, and DeleteAll drops what an
    // earlier test left in it.
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    engine::Preferences::Shared().DeleteAll();
    Shader::ClearGlobals();
  }
  // Fields are set while the object is inactive, so the grid becomes active with its defaults in
  // place. The element may be null, as the second test passes it.
  SetGrid* MakeGrid(Image* element) {
    auto* o = engine::SceneObject::Create("Grid");
    o->SetActive(false);
    auto* g = o->AddComponent<SetGrid>();
    g->gridColour = {0.2f, 0.4f, 0.6f, 0.8f};
    g->gridAlpha = 0.7f;
    g->gridColourElement = element;
    o->SetActive(true);
    return g;
  }
};

TEST_F(Settings, GridStartsFromDefaultsThenFromWhatWasStored) {
  auto* swatch = Element("swatch", {0, 0})->AddComponent<Image>();
  SetGrid* grid = MakeGrid(swatch);
  EXPECT_EQ(Shader::GetGlobalColour(SetGrid::kColourProperty), grid->gridColour);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(SetGrid::kIntensityProperty), 0.7f);
  ExpectColour(swatch->colour, grid->gridColour, "swatch");

  // The player edits the grid; the change is stored and a later start shows it.
  Shader::SetGlobalColour(SetGrid::kColourProperty, {1, 0, 0, 1});
  Shader::SetGlobalFloat(SetGrid::kIntensityProperty, 0.25f);
  grid->SetGridPreferences();
  // The old grid has to be gone before the next one is made, because a second grid beside a live
  // one removes itself.
  engine::DestroyImmediate(&grid->sceneObject());
  // With the globals wiped, the red and 0.25 expected below can only have come from the
  // preferences.
  Shader::ClearGlobals();
  MakeGrid(swatch);
  EXPECT_EQ(Shader::GetGlobalColour(SetGrid::kColourProperty), glm::vec4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(SetGrid::kIntensityProperty), 0.25f);
  // The fallback of -1 tells a stored green of 0 apart from a key that was never written.
  EXPECT_FLOAT_EQ(engine::Preferences::Shared().GetFloat("GridColourG", -1.0f), 0.0f);
}

TEST_F(Settings, ASecondGridRemovesItselfAndDefaultsResetTheSlider) {
  SetGrid* first = MakeGrid(nullptr);
  // The object is kept instead of the component, since the component is about to remove itself and
  // a pointer to it would dangle.
  engine::SceneObject* secondObject = &MakeGrid(nullptr)->sceneObject();
  Frame();
  EXPECT_EQ(SetGrid::instance.get(), first);
  EXPECT_EQ(secondObject->GetComponent<SetGrid>(), nullptr);
  EXPECT_TRUE(secondObject->IsAlive());

  auto* sliderObject = Element("slider", {0, 0}, {200, 20});
  auto* slider = sliderObject->AddComponent<Slider>();
  slider->SetValue(0.1f);
  first->slidersToReset.push_back(slider);
  Shader::SetGlobalFloat(SetGrid::kIntensityProperty, 0.1f);
  first->SetDefaults();
  // The slider goes from 0.1 to 0.7, the gridAlpha given in MakeGrid, and the same value reaches
  // the preferences.
  EXPECT_FLOAT_EQ(slider->value(), 0.7f);
  EXPECT_FLOAT_EQ(engine::Preferences::Shared().GetFloat("GridAlpha", -1.0f), 0.7f);
}

TEST_F(Settings, MuteButtonTogglesBetweenTheMuteValueAndFull) {
  auto* o = Inactive("music", {0, 0}, {200, 40});
  o->AddComponent<Image>();
  o->AddComponent<Button>();
  auto* slider = o->AddComponent<Slider>();
  auto* icon = Element("icon", {0, 0}, {20, 20}, o)->AddComponent<Image>();
  auto* base = o->AddComponent<UISliderBase>();
  base->_slider = slider;
  base->_icon = icon;
  base->_audioOn.bitmap = std::make_shared<engine::ui::Bitmap>();
  base->_audioOff.bitmap = std::make_shared<engine::ui::Bitmap>();
  std::vector<float> notified;
  slider->onValueChanged.Add([&](float v) { notified.push_back(v); });
  // Setting 0.6 silently keeps the notified list empty, so the check at the end speaks for the two
  // presses alone. 0.6 also counts as audible, hence the first icon.
  slider->SetValueWithoutNotify(0.6f);
  o->SetActive(true);
  Frame();
  EXPECT_EQ(icon->sprite.bitmap, base->_audioOn.bitmap);

  base->OnButtonPressed();
  EXPECT_FLOAT_EQ(slider->value(), 0.01f);
  EXPECT_EQ(icon->sprite.bitmap, base->_audioOff.bitmap);
  // Exactly the mute value counts as muted: the next press goes to full.
  base->OnButtonPressed();
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  EXPECT_EQ(icon->sprite.bitmap, base->_audioOn.bitmap);
  EXPECT_TRUE(notified.empty());
}

TEST_F(GameUiFixture, ReleaseControlRaisesOnlyWithATakenOverShip) {
  using Quillon::UI::UIButtonControl;
  using Quillon::Weapons::WeaponController;
  auto* o = Element("release", {0, 0});
  o->AddComponent<Image>();
  o->AddComponent<Button>();
  o->AddComponent<UIButtonControl>();
  int raised = 0;
  // The event is static while the handler captures a local by reference, so the token must be
  // removed before this test returns.
  const auto token = UIButtonControl::onButtonPressedE.Add([&] { ++raised; });
  Frame();
  Click({50, 50});
  EXPECT_EQ(raised, 0);
  auto* ship = engine::SceneObject::Create("AIShip");
  // The first click found no ship and raised nothing. With one set, the press raises the event
  // once and also clears the pointer.
  WeaponController::_aiShip = ship;
  Click({50, 50});
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(WeaponController::_aiShip);
  UIButtonControl::onButtonPressedE.Remove(token);
}

}  // namespace
