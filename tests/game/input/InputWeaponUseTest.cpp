/*
 * Checks the weapons whose use lasts longer than one tap: a held weapon that fires while the
 * pointer is down, and a piloted one that stays under control until it is released. The fixture
 * adds templates for both to the base game screen, along with an event system, a button and the
 * hide controller, so a test can put the pointer on the interface or hide it. Probe weapons count
 * creations, uses and ends in static counters, which SetUp clears, and the tests compare those
 * counts after scripted frames.
 */
#include "InputFixture.h"
#include "engine/ui/EventSystem.h"
#include "game/input/UIButtonControl.h"
#include "game/ui/UIHideElements.h"

namespace {

using namespace Quillon::Weapons;
using vctest::TapProbe;

// A held weapon that counts its uses and its ends.
struct HoldProbe : TapProbe {
  // Static because the weapon controller creates the probe and the test reads the counts without a
  // pointer to it. They carry over between tests unless SetUp clears them.
  static inline int uses = 0, ends = 0;
  void Awake() override {
    TapProbe::Awake();
    type = WeaponType::HOLD_TO_FIRE;
  }
  void OnUseWeapon() override {
    TapProbe::OnUseWeapon();
    ++uses;
  }
  void OnExitWeapon() override {
    ++ends;
    TapProbe::OnExitWeapon();
  }
};

// Sets its type only after the base Awake, which also counts the creation in TapProbe::made.
struct PilotProbe : TapProbe {
  void Awake() override {
    TapProbe::Awake();
    type = WeaponType::CONTROLLABLE;
  }
};

struct InputWeaponUse : vctest::GameScreenFixture {
  WeaponTemplate hold, piloted;
  engine::ui::EventSystem* events = nullptr;
  engine::SceneObject* button = nullptr;
  Quillon::UI::UIHideElements* hide = nullptr;

  void SetUp() override {
    // Must come first: it creates the engine that the objects below are made in, and it fills
    // tapData, which both templates share.
    GameScreenFixture::SetUp();
    HoldProbe::uses = HoldProbe::ends = 0;
    hold.tmpl.name = "Hold";
    hold.type = WeaponType::HOLD_TO_FIRE;
    hold.data = &tapData;
    // The lambda keeps a pointer to the fixture's tapData, not a copy, so the template must not be
    // used after the fixture is gone.
    hold.tmpl.build = [d = &tapData](engine::SceneObject& r) { r.AddComponent<HoldProbe>()->data = d; };
    piloted.tmpl.name = "Piloted";
    piloted.type = WeaponType::CONTROLLABLE;
    piloted.data = &tapData;
    piloted.tmpl.build = [d = &tapData](engine::SceneObject& r) { r.AddComponent<PilotProbe>()->data = d; };
    // A selected button counts as the pointer being on the interface.
    events = engine::SceneObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    button = engine::SceneObject::Create("Button");
    button->SetLayer(Layers::Interface);
    hide = engine::SceneObject::Create("Hide")->AddComponent<Quillon::UI::UIHideElements>();
  }
  void PointerOnButton(bool on) { events->SetSelectedGameObject(on ? button : nullptr); }
  // Sets both fields, so the interface counts as fully in that layout without waiting for a
  // transition.
  void SetLayout(Quillon::UI::UIHideElements::UILayout layout) { hide->_currentLayout = hide->_targetLayout = layout; }
};

TEST_F(InputWeaponUse, HoldToFireFiresEveryFrameStopsOnTheInterfaceAndAtTheRelease) {
  WeaponController::SelectWeapon(&hold);
  Press(Centre());
  Hold(Centre() + glm::vec2(3, 0));
  Hold(Centre() + glm::vec2(6, 0));
  EXPECT_EQ(HoldProbe::uses, 3) << "the press frame and each held frame";
  EXPECT_EQ(TapProbe::made, 1) << "one weapon, used again while held";
  EXPECT_EQ(HoldProbe::ends, 0);

  // Sliding onto a button ends the firing and the button does not fire the weapon.
  PointerOnButton(true);
  // The first frame on the button ends the firing and adds no use, so uses stays at the 3 from the
  // press and the two held frames.
  Hold(Centre() + glm::vec2(9, 0));
  EXPECT_EQ(HoldProbe::ends, 1);
  EXPECT_EQ(HoldProbe::uses, 3);
  Hold(Centre() + glm::vec2(9, 0));
  EXPECT_EQ(HoldProbe::ends, 1) << "ended once while the pointer stays on the button";

  // Back in space the same weapon fires again; the release ends it.
  PointerOnButton(false);
  Hold(Centre());
  EXPECT_EQ(HoldProbe::uses, 4);
  EXPECT_EQ(TapProbe::made, 1) << "the held weapon is reused, not made again";
  Release(Centre());
  // One end came from sliding onto the button and one from this release.
  EXPECT_EQ(HoldProbe::ends, 2);
  EXPECT_FALSE(WeaponController::instance()->_isFiring);
}

TEST_F(InputWeaponUse, APilotedWeaponIsPlacedOnlyWhileTheInterfaceShows) {
  WeaponController::SelectWeapon(&piloted);
  SetLayout(Quillon::UI::UIHideElements::UILayout::Hide);
  TapAt(Centre());
  EXPECT_EQ(TapProbe::made, 0) << "hidden interface: nothing placed";
  SetLayout(Quillon::UI::UIHideElements::UILayout::Default);
  TapAt(Centre());
  EXPECT_EQ(TapProbe::made, 1);
  EXPECT_TRUE(WeaponController::instance()->_controllableShip);
}

TEST_F(InputWeaponUse, TheReleaseButtonEndsAPilotedWeapon) {
  WeaponController::SelectWeapon(&piloted);
  TapAt(Centre());
  // Taken before the release so that the weapon can still be checked once the controller has let
  // go of it.
  engine::Ref<Weapon> ship = WeaponController::_controllableShip;
  ASSERT_TRUE(ship);
  auto* release = engine::SceneObject::Create("Release")->AddComponent<Quillon::UI::UIButtonControl>();
  release->OnButtonPressed();
  Frame({});
  // The weapon may already be destroyed, in which case the reference is empty; if it still exists,
  // it must be marked as ended.
  EXPECT_TRUE(!ship || ship->hasEnded()) << "the piloted weapon ended";
  EXPECT_FALSE(WeaponController::_controllableShip);
  EXPECT_FALSE(camera->follow);
}

}  // namespace
