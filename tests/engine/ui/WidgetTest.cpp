/*
 * Drives toggles and sliders through simulated clicks, drags and keys, then compares their state
 * with the change events they raised. Callbacks append to lists, so a test can check both the
 * order of notifications and their absence. The toggle tests share a fixture with three grouped
 * toggles, while the slider tests build their own elements on the plain UI fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"

using namespace engine::ui;

namespace {

// Three 100 x 100 toggles start at x 100, 220 and 340, so clicks at x 150 and 270 hit the centres
// of the first two.
struct Toggles : UiFixture {
  ToggleGroup* group = nullptr;
  std::vector<Toggle*> toggles;
  // Sized up front because the callbacks index it directly.
  std::vector<std::vector<bool>> changes = std::vector<std::vector<bool>>(3);
  void SetUp() override {
    UiFixture::SetUp();
    group = canvasObject->AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
      auto* o = Element("t", nullptr, {100.0f + 120.0f * i, 100}, {100, 100});
      o->AddComponent<Image>();
      auto* t = o->AddComponent<Toggle>();
      t->SetGroup(group);
      // The index is captured by value, as the loop variable is gone when the callback runs.
      t->onValueChanged.Add([this, i](bool on) { changes[static_cast<size_t>(i)].push_back(on); });
      toggles.push_back(t);
    }
  }
};

TEST_F(Toggles, GroupKeepsOneOnAndNotifiesBothSides) {
  Click({150, 150});
  EXPECT_TRUE(toggles[0]->isOn());
  Click({270, 150});
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  // The false comes from the group switching this toggle off when its neighbour was clicked.
  EXPECT_EQ(changes[0], (std::vector<bool>{true, false}));
  EXPECT_EQ(changes[1], (std::vector<bool>{true}));
  // Without allowSwitchOff a click on the toggle that is on keeps it on.
  Click({270, 150});
  EXPECT_TRUE(toggles[1]->isOn());
  group->allowSwitchOff = true;
  Click({270, 150});
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Toggles, SetWithoutNotifyRaisesNothingAnywhere) {
  toggles[0]->SetIsOn(true);
  toggles[2]->SetIsOnWithoutNotify(true);
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_EQ(group->ActiveToggle(), toggles[2]);
  // The silent set also silenced the group's switching off of toggle 0: its list has no false.
  EXPECT_EQ(changes[0], (std::vector<bool>{true}));
  EXPECT_TRUE(changes[2].empty());
  group->SetAllTogglesOff(false);
  EXPECT_FALSE(toggles[2]->isOn());
  EXPECT_TRUE(changes[2].empty());
}

TEST_F(UiFixture, SliderFollowsPointerKeysAndSetWithoutNotify) {
  auto* o = Element("slider", nullptr, {100, 100}, {400, 40});
  o->AddComponent<Image>();
  auto* fillArea = Element("fill", o, {0, 0}, {0, 0});
  auto* fill = fillArea->GetComponent<RectTransform>();
  fill->Stretch();
  fillArea->AddComponent<Image>();
  auto* slider = o->AddComponent<Slider>();
  slider->fillRect = fill;
  slider->minValue = 0.0f;
  slider->maxValue = 10.0f;
  std::vector<float> values;
  slider->onValueChanged.Add([&](float v) { values.push_back(v); });

  // Out of range on purpose: 25 is clamped to the maximum of 10.
  slider->SetValueWithoutNotify(25.0f);
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
  EXPECT_TRUE(values.empty());

  // Press a quarter of the way along, then drag to three quarters.
  auto& in = events->input();
  // The slider spans x 100 to 500, so x 200 is (200 - 100) / 400 = 0.25 of the range, or 2.5.
  in.mousePosition = {200, 120};
  in.mouseDown = in.mouseHeld = true;
  Frame();
  EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
  in.mousePosition = {400, 130};
  Frame();
  EXPECT_NEAR(slider->value(), 7.5f, 1e-4f);
  // The fill's right edge tracks the value: 100 + 0.75 * 400 = 400.
  EXPECT_NEAR(fill->screenRect().max.x, 400.0f, 1e-3f);
  in.mouseHeld = false;
  in.mouseUp = true;
  Frame();

  // Selected by the press; arrows move it by a tenth of the range, whole numbers round.
  slider->wholeNumbers = true;
  Key(UiKey::Left);
  EXPECT_FLOAT_EQ(slider->value(), 7.0f);
  Key(UiKey::Right);
  EXPECT_FLOAT_EQ(slider->value(), 8.0f);
  // The four events are 2.5, 7.5, 7 and 8; the silent set and the release add none.
  EXPECT_EQ(values.size(), 4u);
}

// At the end an arrow points past, a fresh press moves the focus to the neighbour that way;
// a held arrow fills the slider and stops there.
TEST_F(UiFixture, ASliderAtItsEndPassesAFreshPressOnAndAHeldOneStops) {
  auto* o = Element("slider", nullptr, {100, 100}, {400, 40});
  o->AddComponent<Image>();
  auto* slider = o->AddComponent<Slider>();
  Box("right", nullptr, {560, 100}, {40, 40})->sceneObject().AddComponent<Button>();
  Box("left", nullptr, {20, 100}, {40, 40})->sceneObject().AddComponent<Button>();
  auto focus = [this] { return events->currentSelectedGameObject() ? events->currentSelectedGameObject()->name() : ""; };
  auto& in = events->input();
  // The down flag lasts for the first frame only while the held flag stays on, which is what tells
  // a repeat from a fresh press. The last frame lets the release be seen.
  auto hold = [&](UiKey k, float seconds) {
    in.keysDown[static_cast<size_t>(k)] = in.keysHeld[static_cast<size_t>(k)] = true;
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) Frame();
    in.keysHeld[static_cast<size_t>(k)] = false;
    Frame();
  };

  slider->SetValue(0.5f);
  slider->Select();
  // Each step is 0.1, so five take 0.5 to 1.
  hold(UiKey::Right, 2.0f);  // ten repeats and more: five reach the end
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  EXPECT_EQ(focus(), "slider") << "a held arrow stops at the end";
  Key(UiKey::Right);
  EXPECT_EQ(focus(), "right");

  slider->SetValue(0.0f);
  // Focus went to the right button above, so the slider must be selected again.
  slider->Select();
  Key(UiKey::Right);
  EXPECT_EQ(focus(), "slider") << "away from the end an arrow moves the value";
  EXPECT_NEAR(slider->value(), 0.1f, 1e-5f);
  // The first press takes 0.1 down to 0; the second finds the slider at its end and moves the
  // focus.
  Key(UiKey::Left);
  Key(UiKey::Left);
  EXPECT_EQ(focus(), "left");
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
}

}  // namespace
