// The two control sets, and the fade that hides the interface.
#include "tests/game/ui/GameUiFixture.h"

#include "engine/ui/Ui.h"
#include "game/flow/GameUI.h"
#include "game/ui/UIButtonHideElements.h"
#include "game/ui/UIHideElements.h"
#include "game/ui/UIToggleMenuItem.h"
#include "game/weapons/UIWeaponToggles.h"

namespace {

using Quillon::UI::UIButtonHideElements;
using Quillon::UI::UIHideElements;
using Layout = UIHideElements::UILayout;

// Checks the switch between the destruction and creation controls, and the fade that hides the
// interface. SetUI shows one set and may clear the weapon toggles of both. The fade moves alpha
// over half a second: its target changes at once, while the current layout and the controls'
// usability on hiding change only when it ends. Tests therefore press or call, let some time run,
// and look at both the middle and the end of a fade.
struct Modes : GameUiFixture {
  GameUI* gameUI = nullptr;
  engine::SceneObject *destruction = nullptr, *creation = nullptr;
  engine::ui::Toggle *destructionToggle = nullptr, *creationToggle = nullptr;

  // A set whose weapon toggles have one toggle switched on.
  engine::SceneObject* Set(const char* name, engine::ui::Toggle*& on) {
    engine::SceneObject* set = Element(name, {0, 0});
    auto* toggles = set->AddComponent<UIWeaponToggles>();
    engine::SceneObject* t = Element("toggle", {0, 0}, {50, 50}, set);
    on = t->AddComponent<engine::ui::Toggle>();
    auto* item = t->AddComponent<UIToggleMenuItem>();
    // Wired by hand here, before the set is used, since clearing a selection has to reach the
    // toggle through this item.
    item->_thisToggle = on;
    toggles->weaponToggle = item;
    return set;
  }
  void SetUp() override {
    GameUiFixture::SetUp();
    destruction = Set("Destruction", destructionToggle);
    creation = Set("Creation", creationToggle);
    engine::SceneObject* o = engine::SceneObject::Create("GameUI");
    o->SetActive(false);
    gameUI = o->AddComponent<GameUI>();
    gameUI->destructionUI = {destruction};
    gameUI->creationUI = {creation};
    o->SetActive(true);
  }
  // Both toggles go on without notifying anyone, so a toggle found off afterwards was cleared by
  // SetUI and by nothing else.
  void SwitchOn() {
    destructionToggle->SetIsOnWithoutNotify(true);
    creationToggle->SetIsOnWithoutNotify(true);
  }
};

TEST_F(Modes, EachSetShowsAloneAndCreationAlwaysClearsTheSelections) {
  struct Case {
    GameUI::UIType type;
    // The order of the cases matters, as each starts in the mode the one before left. Destruction
    // clears nothing in the first and last case, where it was already current, but clears both
    // sets in the fourth, where it follows creation.
    bool cleared, destructionShown;
  };
  // Destruction while in destruction keeps the player's weapon; creation, even twice, clears both.
  for (const Case c : {Case{GameUI::UIType::Destruction, false, true}, Case{GameUI::UIType::Creation, true, false},
                       Case{GameUI::UIType::Creation, true, false}, Case{GameUI::UIType::Destruction, true, true},
                       Case{GameUI::UIType::Destruction, false, true}}) {
    SwitchOn();
    gameUI->SetUI(c.type);
    EXPECT_EQ(!destructionToggle->isOn(), c.cleared);
    EXPECT_EQ(!creationToggle->isOn(), c.cleared);
    EXPECT_EQ(destruction->activeSelf(), c.destructionShown);
    EXPECT_EQ(creation->activeSelf(), !c.destructionShown);
    EXPECT_EQ(gameUI->currentUI, c.type);
  }
}

struct Hiding : GameUiFixture {
  UIHideElements* hide = nullptr;
  engine::ui::CanvasGroup *controls = nullptr, *buttonGroup = nullptr;
  engine::ui::Image* buttonImage = nullptr;
  int clicks = 0;

  void SetUp() override {
    GameUiFixture::SetUp();
    controls = Element("Controls", {300, 300})->AddComponent<engine::ui::CanvasGroup>();
    engine::SceneObject* button = Element("HideButton", {0, 0});
    buttonImage = button->AddComponent<engine::ui::Image>();
    Element("Icon", {0, 0}, {50, 50}, button)->AddComponent<engine::ui::Image>();
    button->AddComponent<engine::ui::Button>();
    buttonGroup = button->AddComponent<engine::ui::CanvasGroup>();
    engine::SceneObject* o = engine::SceneObject::Create("Hide");
    hide = o->AddComponent<UIHideElements>();
    // The hide button's group is handed over apart from the faded ones, so it stays opaque and
    // usable when the rest is gone; otherwise nothing could bring the controls back.
    hide->_objectsToFade = {controls};
    hide->_uiHideButton = buttonGroup;
    button->AddComponent<UIButtonHideElements>()->_uiHideElements = hide;
    // Counts the presses that were accepted. The event is static, so TearDown removes this
    // listener before the fixture goes.
    Quillon::UI::UIButton::onUIButtonPressedE.Add(this, &Hiding::Clicked);
  }
  void TearDown() override {
    Quillon::UI::UIButton::onUIButtonPressedE.RemoveOwner(this);
    GameUiFixture::TearDown();
  }
  void Clicked() { ++clicks; }
  void PressHide() { Click({50, 50}); }
};

TEST_F(Hiding, HidesInHalfASecondAndLeavesOnlyTheButton) {
  PressHide();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(UIHideElements::LayoutIsDefault()) << "taps on the field stop as soon as the fade starts";
  // The button takes its new colour on the press, not when the fade ends.
  EXPECT_EQ(buttonImage->colour, colours->selectedColour);
  Seconds(0.25f);
  EXPECT_NEAR(controls->alpha, 0.5f, 0.05f);
  EXPECT_TRUE(controls->interactable) << "still usable while it fades";
  // Together with the wait before it this makes 0.55 seconds, just past the half second a fade
  // takes.
  Seconds(0.3f);
  EXPECT_EQ(hide->_currentLayout, Layout::Hide);
  EXPECT_FLOAT_EQ(controls->alpha, 0.0f);
  EXPECT_FALSE(controls->interactable);
  EXPECT_FALSE(controls->blocksRaycasts);
  EXPECT_TRUE(buttonGroup->interactable);
  EXPECT_FLOAT_EQ(buttonGroup->alpha, 1.0f);

  PressHide();
  Seconds(0.6f);
  EXPECT_TRUE(UIHideElements::LayoutIsDefault());
  EXPECT_FLOAT_EQ(controls->alpha, 1.0f);
  EXPECT_TRUE(controls->interactable);
  EXPECT_EQ(buttonImage->colour, colours->defaultColour);
}

TEST_F(Hiding, PressesDuringAFadeAreIgnoredWithoutAClick) {
  PressHide();
  Seconds(0.2f);
  PressHide();
  EXPECT_EQ(clicks, 1);
  // A direct call during the fade is refused too, so the rule does not depend on the button alone.
  hide->SetLayout(0);
  EXPECT_EQ(hide->_targetLayout, Layout::Hide);
  Seconds(0.4f);
  EXPECT_EQ(hide->_currentLayout, Layout::Hide);
}

// Unlike SetLayout, ShowLayout and HideLayout are obeyed in the middle of a fade and reverse it.
TEST_F(Hiding, ShowingMidFadeTurnsTheFadeRound) {
  hide->HideLayout();
  Seconds(0.2f);
  const float reached = controls->alpha;
  // The bounds make sure the fade really is part-way; at either end the reversal would prove
  // nothing.
  ASSERT_GT(reached, 0.2f);
  ASSERT_LT(reached, 0.9f);
  hide->ShowLayout();
  Frame();
  // Half a second for the full range is 2 per second, so one frame at 60 a second adds 2 / 60,
  // about 0.033: from 0.6 it goes to about 0.633.
  EXPECT_NEAR(controls->alpha, reached + 2.0f / 60.0f, 1e-3f) << "from where it stood, not from scratch";
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(controls->alpha, 1.0f) << "never frozen half-transparent";
  EXPECT_TRUE(controls->interactable);
  EXPECT_TRUE(UIHideElements::LayoutIsDefault());

  // The same turn the other way: from fully hidden, showing for 0.2 seconds brings alpha to about
  // 0.4, and hiding again must still end at zero with the controls switched off.
  hide->HideLayout();
  Seconds(0.6f);
  hide->ShowLayout();
  Seconds(0.2f);
  hide->HideLayout();
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(controls->alpha, 0.0f);
  EXPECT_FALSE(controls->interactable) << "hidden for good, not shown but dead";
}

TEST_F(Hiding, FadesOnRealTimeAndBringsBackATransparentHideButton) {
  hide->HideLayout();
  Seconds(0.6f);
  buttonGroup->alpha = 0.0f;  // the stick hides it while flying
  // With time stopped, a fade that counted scaled time would never move.
  engine::Time::SetTimeScale(0.0f);
  hide->ShowLayout();
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(controls->alpha, 1.0f);
  // Showing the layout restores the button's own alpha as well, though it is not among the faded
  // groups.
  EXPECT_FLOAT_EQ(buttonGroup->alpha, 1.0f);
}

}  // namespace
