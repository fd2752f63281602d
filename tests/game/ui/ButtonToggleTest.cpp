/*
 * Drives buttons and toggles through the fixture's simulated pointer and event system, then reads
 * back press counts and image colours. Clicks and hovers go in at screen positions, so each
 * element's place decides what is hit. Expected colours come from the fixture's colour set, except
 * for the resting grey that the menu item test picks itself.
 */
#include "GameUiFixture.h"
#include "game/flow/UiBuild.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIToggle.h"
#include "game/ui/UIToggleMenuItem.h"

using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Toggle;
using Quillon::UI::UIButton;

namespace {

struct CountingButton : UIButton {
  int presses = 0;
  void OnButtonPressed() override {
    // The base call stays in, so counting adds to the button's own behaviour rather than replacing
    // it.
    UIButton::OnButtonPressed();
    ++presses;
  }
};

// A ring made on a button already on screen is clear again once the focus leaves, and when its
// panel opens again: it had taken white for its resting colour.
TEST_F(GameUiFixture, AFocusRingClearsWhenTheFocusLeaves) {
  auto* b = Element("button", {0, 0});
  b->AddComponent<Image>();
  b->AddComponent<Button>();
  Quillon::UI::FocusRing(b, 8.0f);
  // The ring is looked up as the button's first child, so nothing else may be put under the button
  // before FocusRing runs.
  Image* ring = b->transform().GetChild(0)->sceneObject().GetComponent<Image>();
  ASSERT_NE(ring, nullptr);
  events->SetSelectedGameObject(b);
  Frame();
  EXPECT_GT(ring->colour.a, 0.0f) << "focused";
  events->SetSelectedGameObject(nullptr);
  Frame();
  EXPECT_EQ(ring->colour.a, 0.0f) << "focus gone";
  b->SetActive(false);
  b->SetActive(true);
  Frame();
  EXPECT_EQ(ring->colour.a, 0.0f) << "shown again";
}

TEST_F(GameUiFixture, ButtonClickRaisesTheGlobalEventAndTogglesClickToo) {
  int globalPresses = 0;
  // The event is static and the lambda holds a reference to a local counter, so the token has to
  // be removed before the test returns.
  const auto token = UIButton::onUIButtonPressedE.Add([&] { ++globalPresses; });
  auto* b = Element("button", {0, 0});
  b->AddComponent<Image>();
  b->AddComponent<Button>();
  auto* ub = b->AddComponent<CountingButton>();
  auto* t = Element("toggle", {200, 0});
  t->AddComponent<Image>();
  t->AddComponent<Toggle>();
  auto* ut = t->AddComponent<CountingButton>();
  Frame();

  Click({50, 50});
  EXPECT_EQ(ub->presses, 1);
  EXPECT_EQ(globalPresses, 1);
  // A toggle change clicks without being a press.
  Click({250, 50});
  EXPECT_EQ(ut->presses, 0);
  EXPECT_EQ(globalPresses, 2);
  UIButton::onUIButtonPressedE.Remove(token);
}

TEST_F(GameUiFixture, TogglesColourByState) {
  // Built inactive so that the icon is already assigned when the object is switched on.
  auto* o = Inactive("toggle", {0, 0});
  auto* bg = o->AddComponent<Image>();
  auto* toggle = o->AddComponent<Toggle>();
  auto* iconObject = Element("icon", {10, 10}, {50, 50}, o);
  auto* icon = iconObject->AddComponent<Image>();
  // The icon lies over the click point, so it is left out of raycasts and the click lands on the
  // toggle's own image.
  icon->raycastTarget = false;
  auto* ui = o->AddComponent<UIToggle>();
  ui->icon = icon;
  o->SetActive(true);
  Frame();  // the first frame shows the initial state
  ExpectColour(bg->colour, colours->defaultColour, "off");
  ExpectColour(icon->colour, colours->defaultIconColour, "off icon");
  Click({50, 50});
  EXPECT_TRUE(toggle->isOn());
  ExpectColour(bg->colour, colours->selectedColour, "on");
  ExpectColour(icon->colour, colours->selectedIconColour, "on icon");
  // No frame runs before the check, so the colour has to change within SetIsOn itself.
  toggle->SetIsOn(false);
  ExpectColour(bg->colour, colours->defaultColour, "off again");
}

TEST_F(GameUiFixture, ToggleMenuItemKeepsItsHighlightUnderThePointer) {
  auto* o = Inactive("item", {0, 0});
  auto* bg = o->AddComponent<Image>();
  // This resting grey is set before activation, and the same value is expected back once the
  // pointer leaves.
  bg->colour = {0.2f, 0.2f, 0.2f, 1};
  auto* toggle = o->AddComponent<Toggle>();
  auto* item = o->AddComponent<UIToggleMenuItem>();
  item->_iconBackground = bg;
  toggle->onValueChanged.Add([item](bool on) { item->SetColour(on); });
  o->SetActive(true);
  Frame();

  MouseTo({50, 50});
  ExpectColour(bg->colour, colours->hoverBtnColour, "hover");
  Click({50, 50});
  ExpectColour(bg->colour, colours->hoverAndSelectedBtnColour, "on under pointer");
  // Switched off while the pointer is over it: still lit until the pointer leaves.
  toggle->SetIsOn(false);
  ExpectColour(bg->colour, colours->hoverAndSelectedBtnColour, "off under pointer");
  MouseTo({600, 600});
  ExpectColour(bg->colour, glm::vec4(0.2f, 0.2f, 0.2f, 1), "restored");
  toggle->SetIsOn(true);
  ExpectColour(bg->colour, colours->selectedColour, "on, no pointer");
}

}  // namespace
