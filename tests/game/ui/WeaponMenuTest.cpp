/*
 * Covers the weapon interface: picking a weapon, opening categories, aiming arrows and the
 * detonate button, followed by the queries that tell whether input belongs to the interface. The
 * chosen weapon is static state in WeaponController, reached by clicking toggles whose listeners
 * recolour the item and pass it on to the toggle group. Categories open through scale tweens that
 * the menu runs one after another, queuing a request made while one is moving. The arrow and
 * detonate tests also check that hidden or decorative graphics do not capture the pointer.
 */
#include "GameUiFixture.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/UIToggleMenuItem.h"
#include "game/weapons/UIArrowAiming.h"
#include "game/weapons/UIButtonDetonate.h"
#include "game/weapons/UIToggleSelectWeapon.h"
#include "game/weapons/UIWeaponMenu.h"
#include "game/weapons/UIWeaponToggles.h"
#include "game/weapons/WeaponController.h"

using engine::ui::Image;
using engine::ui::Toggle;
using Quillon::Tween::CurrentState;
using Quillon::Tween::ScaleTween;
using Quillon::Tween::UIWeaponMenu;
using Quillon::UI::UIArrowAiming;
using Quillon::Weapons::UIToggleSelectWeapon;
using Quillon::Weapons::WeaponController;
using Quillon::Weapons::WeaponTemplate;

namespace {

struct WeaponMenu : GameUiFixture {
  // WeaponController keeps the address of the chosen template, so these must outlive the
  // selection; TearDown clears it before the fixture goes away.
  WeaponTemplate meteor, orb;
  UIWeaponToggles* toggles = nullptr;

  void SetUp() override {
    GameUiFixture::SetUp();
    meteor.tmpl.name = "Meteor";
    orb.tmpl.name = "Energy_Orb";
    WeaponController::SelectWeapon(nullptr);
    toggles = canvasObject->AddComponent<UIWeaponToggles>();
  }
  void TearDown() override {
    WeaponController::SelectWeapon(nullptr);
    GameUiFixture::TearDown();
  }

  // Makes an active toggle that selects `w` when switched on. Only the address of `w` is kept, so
  // it must outlive the toggle, as the fixture's members do.
  Toggle* WeaponToggle(const WeaponTemplate& w, glm::vec2 pos) {
    auto* o = Inactive(w.name().c_str(), pos);
    o->AddComponent<Image>()->colour = colours->defaultColour;
    auto* toggle = o->AddComponent<Toggle>();
    auto* item = o->AddComponent<UIToggleMenuItem>();
    item->_iconBackground = o->GetComponent<Image>();
    o->AddComponent<UIToggleSelectWeapon>()->weapon = &w;
    // Switching off only recolours the item. Switching on also hands it to the group, which turns
    // off the toggle that was on before.
    toggle->onValueChanged.Add([this, item](bool on) {
      item->SetColour(on);
      if (on) toggles->SetToggle(item);
    });
    o->SetActive(true);
    return toggle;
  }
};

TEST_F(WeaponMenu, PickingAnotherWeaponSwitchesTheFirstOffWithoutClearingTheChoice) {
  auto* a = WeaponToggle(meteor, {0, 0});
  auto* b = WeaponToggle(orb, {200, 0});
  Frame();
  EXPECT_EQ(WeaponController::_selectedWeapon, nullptr);
  Click({50, 50});
  EXPECT_EQ(WeaponController::_selectedWeapon, &meteor);
  Click({250, 50});
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  // Turning the first toggle off as a side effect must not null the selection that the second has
  // just made.
  EXPECT_EQ(WeaponController::_selectedWeapon, &orb);
  ExpectColour(a->GetComponent<Image>()->colour, colours->defaultColour, "first restored");
  // Clicking the chosen one again clears the choice.
  Click({250, 50});
  EXPECT_EQ(WeaponController::_selectedWeapon, nullptr);
  // Switching off everything on a mode change raises nothing.
  Click({50, 50});
  toggles->DisableSelections();
  EXPECT_FALSE(a->isOn());
  // The toggle is off yet the weapon stays chosen, which shows that DisableSelections bypasses the
  // listeners: an ordinary switch-off would have cleared it.
  EXPECT_EQ(WeaponController::_selectedWeapon, &meteor);
}

TEST_F(WeaponMenu, ACategoryWaitsForItsNeighbourToFinishOpening) {
  // The category itself is active and its single weapon starts inactive. The tween keeps its own
  // default length and curves, unlike the ones in the tween tests.
  auto makeCategory = [&](const char* name, glm::vec2 pos) {
    auto* o = Element(name, pos);
    o->AddComponent<Image>();
    auto* tween = o->AddComponent<ScaleTween>();
    auto* item = Element("weapon", {0, 120}, {80, 80}, o);
    item->AddComponent<Image>();
    item->SetActive(false);
    tween->objectsToTween.push_back(item);
    return tween;
  };
  auto* projectiles = makeCategory("projectiles", {0, 0});
  auto* fields = makeCategory("fields", {200, 0});
  auto* menu = canvasObject->AddComponent<UIWeaponMenu>();
  Frame();

  menu->ShowWeaponMenu(projectiles);
  EXPECT_EQ(projectiles->currentState, CurrentState::Expand);
  ExpectColour(projectiles->GetComponent<Image>()->colour, colours->selectedColour, "opening");
  Frame();
  menu->ShowWeaponMenu(fields);  // the first is still moving
  // The request is only remembered: fields has not begun to move, and it takes over once
  // projectiles reports idle.
  EXPECT_EQ(menu->_nextTween.get(), fields);
  EXPECT_TRUE(fields->CheckIdle());
  Seconds(0.25f);
  // As soon as the first was idle the second opened and the first closed.
  EXPECT_EQ(menu->_currentTween.get(), fields);
  EXPECT_FALSE(menu->_nextTween);
  EXPECT_FALSE(projectiles->CheckOpen());
  // Only openness is checked for the second category, not that its animation has ended.
  EXPECT_TRUE(fields->CheckOpen());
  ExpectColour(projectiles->GetComponent<Image>()->colour, colours->defaultColour, "closed");
}

TEST_F(WeaponMenu, SelectedIconTogglesAndHidesCustomisation) {
  auto* menu = canvasObject->AddComponent<UIWeaponMenu>();
  auto* panel = Element("customise", {0, 0});
  menu->_weaponCustomisation = panel;
  auto* i1 = Element("i1", {0, 0})->AddComponent<Image>();
  auto* i2 = Element("i2", {0, 0})->AddComponent<Image>();
  menu->SelectedWeaponIcon(i1);
  ExpectColour(i1->colour, colours->selectedColour);
  menu->SelectedWeaponIcon(i2);
  ExpectColour(i1->colour, colours->defaultColour);
  ExpectColour(i2->colour, colours->selectedColour);
  // Choosing the icon that is already current deselects it, and the customisation panel is hidden
  // by scaling it to zero.
  menu->SelectedWeaponIcon(i2);
  EXPECT_FALSE(menu->_currentWeaponImage);
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0.0f);
}

TEST_F(WeaponMenu, AnEightHundredPixelDragDrawsFiveHundredPixelArrows) {
  auto* aiming = engine::SceneObject::Create("Aim")->AddComponent<UIArrowAiming>();
  for (auto& arrow : aiming->_arrows) {
    auto* img = Element("arrow", {0, 0}, {48, 48})->AddComponent<Image>();
    // A centred pivot puts local {0, 0} at the arrow's middle, which is the point the loop below
    // converts to screen space.
    img->GetComponent<engine::ui::RectTransform>()->pivot = {0.5f, 0.5f};
    img->raycastTarget = false;
    arrow = img;
  }
  // The offset of 480 by 640 has length 800 and direction (0.6, 0.8). Capped at 500, the last
  // arrow sits at 100 + 300, 100 + 400, and the middle one at half that distance, {250, 300}.
  UIArrowAiming::SetArrows({100, 100}, {100 + 480, 100 + 640});  // 800 px at 3:4
  const glm::vec2 expected[3] = {{100, 100}, {250, 300}, {400, 500}};
  for (int i = 0; i < 3; ++i) {
    auto* rt = aiming->_arrows[static_cast<size_t>(i)]->rectTransform();
    const glm::vec2 c = rt->LocalToScreenPoint({0, 0});
    EXPECT_NEAR(c.x, expected[i].x, 1e-3f);
    EXPECT_NEAR(c.y, expected[i].y, 1e-3f);
    // The arrows also turn to face along the drag, here about 53.13 degrees.
    EXPECT_NEAR(rt->transform().localEulerAngles().z, glm::degrees(std::atan2(640.0f, 480.0f)), 1e-2f);
    ExpectColour(aiming->_arrows[static_cast<size_t>(i)]->colour, colours->visibleArrowColour);
  }
  UIArrowAiming::HideArrows();
  ExpectColour(aiming->_arrows[2]->colour, colours->invisibleArrowColour);
  // Arrows never stand between the pointer and the world.
  MouseTo({250, 300});
  EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(WeaponMenu, DetonateShowsAfterARemoteWeaponAndHidesWhenPressed) {
  auto* o = Element("detonate", {500, 100});
  o->AddComponent<Image>();
  o->AddComponent<engine::ui::Button>();
  auto* group = o->AddComponent<engine::ui::CanvasGroup>();
  // The group starts hidden, so the button can only become visible through the remote weapon event
  // raised below.
  ColourController::SetCanvas(group, false);
  o->AddComponent<Quillon::UI::UIButtonDetonate>();
  Frame();
  MouseTo({550, 150});
  EXPECT_FALSE(events->IsPointerOverGameObject());  // hidden buttons let taps through
  WeaponController::onRemoteWeaponUsedE.Raise();
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  Click({550, 150});
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->blocksRaycasts);
}

}  // namespace

#include "game/input/CameraControl.h"
#include "game/input/InputController.h"
#include "game/flow/GameScreenUI.h"

namespace {

TEST_F(GameUiFixture, InterfaceTestsAnswerForMouseTouchAndSelection) {
  auto* button = Element("button", {0, 0});
  button->AddComponent<Image>();
  button->AddComponent<engine::ui::Button>();
  auto* elsewhere = engine::SceneObject::Create("world object");
  MouseTo({900, 600});
  EXPECT_FALSE(InputController::IsPointerOverInterface());
  MouseTo({50, 50});
  EXPECT_TRUE(InputController::IsPointerOverInterface());
  EXPECT_TRUE(InputController::IsPointerOverUIObject());

  // The first touch counts by its finger id.
  auto& in = events->input();
  // The mouse is moved off the button so that a positive answer can only come from the touch.
  in.mousePosition = {900, 600};
  in.touchCount = 1;
  in.touches[0] = {4, {60, 60}, true, false};
  Frame();
  EXPECT_TRUE(InputController::IsPointerOverInterface());
  // This query does not count the touch, so the two functions are not interchangeable on a touch
  // screen.
  EXPECT_FALSE(InputController::IsPointerOverUIObject());
  // The finger is lifted before the selection cases, and the mouse is still away from the button,
  // leaving the selected object as the only thing that can decide the answer.
  in.touches[0].ended = true;
  Frame();
  Frame();

  // A selected interface object holds the pointer on the interface; one off layer 5 does not.
  events->SetSelectedGameObject(button);
  EXPECT_TRUE(InputController::IsPointerOverInterface());
  events->SetSelectedGameObject(elsewhere);
  EXPECT_FALSE(InputController::IsPointerOverInterface());
}

}  // namespace
