/*
 * Checks how pointer, touch, wheel and key input on the game screen turns into taps, aimed shots,
 * camera drags, zoom, ship takeover and weapon selection. A test picks a selection or camera pose,
 * feeds PointerFrame values through the fixture's helpers, which step the engine, and then reads
 * the outcome from the input controller, the camera anchor, TapProbe's counter and the static
 * members of WeaponController and InputController. Those places keep their values from one step to
 * the next, so the table-driven tests first reset what the next case depends on.
 */
#include "InputFixture.h"
#include "engine/ui/EventSystem.h"
#include "game/ai/Faction.h"
#include "game/ui/UIHideElements.h"

namespace {

using namespace Quillon::Weapons;
using InputOnGameScreen = vctest::GameScreenFixture;
using vctest::TapProbe;

TEST_F(InputOnGameScreen, DragThresholdAtSizeOneHundred) {
  WeaponController::SelectWeapon(&tap);
  struct Case {
    float units;
    int fired;
    bool cameraMoved;
  };
  const Case cases[] = {{4.9f, 1, false}, {5.1f, 0, true}};
  for (const Case& c : cases) {
    TapProbe::made = 0;
    // Back at the origin, so that a non-zero x afterwards can only come from this case's drag.
    anchor->transform().SetPosition(glm::vec3(0));
    const glm::vec2 start = Centre();
    const glm::vec2 moved = start + glm::vec2(c.units * PixelsPerUnit(), 0.0f);
    Press(start);
    Hold(moved);
    Release(moved);
    EXPECT_EQ(TapProbe::made, c.fired) << c.units << " units";
    EXPECT_EQ(anchor->transform().position().x != 0.0f, c.cameraMoved) << c.units << " units";
    EXPECT_FALSE(input->drag) << "a release ends the drag";
    // The content follows the finger: dragging right moves the anchor left.
    if (c.cameraMoved) {
      EXPECT_LT(anchor->transform().position().x, 0.0f);
    }
  }
  // A tap right after a drag is a tap again.
  TapProbe::made = 0;
  TapAt(Centre());
  EXPECT_EQ(TapProbe::made, 1);
}

TEST_F(InputOnGameScreen, AimedWeaponsNeverDragAndNeedTwentyPixels) {
  WeaponController::SelectWeapon(&aimed);
  struct Case {
    float pixels;
    bool aimed;
  };
  // The limit is in screen pixels and is exclusive: exactly 20 gives neither an aim nor a shot,
  // 20.5 gives both. The 300 pixel case is about 83 units long, far past the drag limit of a tap
  // weapon, and still must not move the camera.
  const Case cases[] = {{20.0f, false}, {20.5f, true}, {300.0f, true}};
  for (const Case& c : cases) {
    TapProbe::made = 0;
    const glm::vec2 end = Centre() + glm::vec2(0.0f, -c.pixels);
    Press(Centre());
    Hold(end);
    EXPECT_FALSE(input->drag) << "an aimed drag never moves the camera";
    Release(end);
    EXPECT_EQ(InputController::_aimDirectionProvided, c.aimed) << c.pixels;
    EXPECT_EQ(TapProbe::made, c.aimed ? 1 : 0) << c.pixels;
    // The arrow's end is kept in pixels and is updated even when the drag was too short to count
    // as an aim.
    EXPECT_EQ(InputController::arrowEndMousePosition, end);
  }
  // The start and end of the drag are world points the new weapon copies.
  const float u = PixelsPerUnit();
  // These values come from the last case. The camera has not moved, so the screen centre is world
  // y 0, and 300 pixels below it is -300 / 3.6 = -83.33.
  EXPECT_NEAR(InputController::startMousePosition.y, 0.0f, 1e-3f);
  EXPECT_NEAR(InputController::endMousePosition.y, -300.0f / u, 1e-3f);
  std::vector<TapProbe*> made;
  engine.FindObjectsOfType(made);
  ASSERT_FALSE(made.empty());
  // Two of the cases fired, so more than one probe may be found; the last one is expected to hold
  // the 300 pixel drag.
  EXPECT_NEAR(made.back()->aim.end.y, -300.0f / u, 1e-3f);
}

TEST_F(InputOnGameScreen, PinchAndWheelZoom) {
  // Spreading two fingers by 20 pixels zooms in by 20 / 15.
  PointerFrame pinch;
  pinch.touchCount = 2;
  pinch.button = true;
  pinch.touchPositions = {glm::vec2(500, 360), glm::vec2(780, 360)};
  // The fingers part by 10 pixels to either side, 20 in all, so the wanted size falls by 1.333 to
  // 98.667.
  pinch.touchDeltas = {glm::vec2(-10, 0), glm::vec2(10, 0)};
  Frame(pinch);
  EXPECT_NEAR(input->orthoSize, 100.0f - 20.0f / 15.0f, 1e-4f);
  EXPECT_TRUE(input->twoTouch);
  EXPECT_LT(CameraControl::OrthographicSize(), 100.0f);
  EXPECT_GT(CameraControl::OrthographicSize(), input->orthoSize) << "the camera eases, it does not jump";

  // The wheel step scales with the camera's size: faster when zoomed out.
  struct Case {
    float size, axis, expected;
  };
  // The wanted size is size × (1 - 2 × axis): 100 × 0.8 = 80, 50 × 0.8 = 40 and 150 × 1.2 = 180.
  const Case cases[] = {{100.0f, 0.1f, 80.0f}, {50.0f, 0.1f, 40.0f}, {150.0f, -0.1f, 180.0f}};
  for (const Case& c : cases) {
    // The camera's size and the wanted size are set together. Otherwise the camera would still be
    // easing from the case before, and a step that scales with its size would start from the wrong
    // number.
    CameraControl::SetOrthographicSize(c.size);
    input->orthoSize = c.size;
    PointerFrame wheel;
    wheel.scrollWheel = c.axis;
    Frame(wheel);
    EXPECT_NEAR(input->orthoSize, c.expected, 1e-3f) << c.size;
  }
}

// Each refused row breaks one condition and must leave both the event count and _aiShip untouched.
// The same tap with nothing broken then takes over the ship at the centre, and a repeated tap does
// not raise the event again.
TEST_F(InputOnGameScreen, TakingOverAShipAndWhenItIsRefused) {
  auto* ship = engine::SceneObject::Create("AIShip");
  ship->SetLayer(Quillon::Weapons::Layers::Ship);
  ship->transform().SetPosition(glm::vec3(0, 0, 0));
  world.AddShip(ship);
  world.AddBox(ship, {-2, -2}, {2, 2});
  // Static, so the address handed to SelectFaction stays valid after the test body ends.
  static Quillon::AI::Faction faction;
  // The interface: a selected button counts as the pointer being on it; the hide controller
  // holds the layout.
  auto* events = engine::SceneObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
  auto* button = engine::SceneObject::Create("Button");
  button->SetLayer(Quillon::Weapons::Layers::Interface);
  auto* hide = engine::SceneObject::Create("Hide")->AddComponent<Quillon::UI::UIHideElements>();
  bool overInterface = false, layoutDefault = true;
  // Reads the two flags when it is called, so it has to run after a row's arrange step. The
  // current and target layouts are set alike, which leaves no layout change in progress.
  auto applyInterface = [&] {
    events->SetSelectedGameObject(overInterface ? button : nullptr);
    hide->_currentLayout = hide->_targetLayout =
        layoutDefault ? Quillon::UI::UIHideElements::UILayout::Default : Quillon::UI::UIHideElements::UILayout::Hide;
  };

  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<void()> act;
  };
  auto tapCentre = [&] { TapAt(Centre()); };
  const Case refused[] = {
      {"a weapon is selected", [&] { WeaponController::SelectWeapon(&tap); }, tapCentre},
      {"a faction is selected", [&] { WeaponController::SelectFaction(&faction); }, tapCentre},
      {"over the interface", [&] { overInterface = true; }, tapCentre},
      {"interface hidden", [&] { layoutDefault = false; }, tapCentre},
      {"press became a drag", [] {},
       [&] {
         // 40 pixels is about 11 units, past the drag limit of about 5. The release is at the
         // screen centre like the other rows' taps, so it is the drag that has to cause the
         // refusal.
         Press(Centre() + glm::vec2(40, 0));
         Hold(Centre());
         Release(Centre());
       }},
      {"two fingers", [] {},
       [&] {
         Press(Centre());
         // Built by hand because Release has no way to set a touch count.
         PointerFrame p;
         p.buttonUp = true;
         p.position = Centre();
         p.touchCount = 2;
         Frame(p);
       }},
  };
  int overridden = 0;
  InputController::onAIShipOverridenE.Add([&] { ++overridden; });
  for (const Case& c : refused) {
    // Whatever an earlier row changed is undone first, so a refusal can be put down to the current
    // row alone.
    WeaponController::SelectWeapon(nullptr);
    WeaponController::SelectFaction(nullptr);
    overInterface = false;
    layoutDefault = true;
    // The drag row moves the anchor; with anchor and camera at the origin the screen centre lies
    // over the ship again.
    anchor->transform().SetPosition(glm::vec3(0));
    cameraObject->transform().SetPosition(glm::vec3(0));
    c.arrange();
    applyInterface();
    c.act();
    EXPECT_EQ(overridden, 0) << c.what;
    EXPECT_FALSE(WeaponController::_aiShip) << c.what;
  }

  WeaponController::SelectWeapon(nullptr);
  WeaponController::SelectFaction(nullptr);
  overInterface = false;
  layoutDefault = true;
  applyInterface();
  engine::SceneObject* tracked = nullptr;
  InputController::onAIShipTrackE.Add([&](engine::SceneObject* s) { tracked = s; });
  TapAt(Centre());
  EXPECT_EQ(overridden, 1);
  EXPECT_EQ(tracked, ship);
  EXPECT_EQ(WeaponController::_aiShip.get(), ship);
  EXPECT_TRUE(camera->follow);
  EXPECT_EQ(camera->target.get(), ship);
  Frame({});
  EXPECT_TRUE(InputController::InitialFollowZoomReached);
  EXPECT_EQ(input->orthoSize, 25.0f) << "following starts with the fixed follow zoom";

  TapAt(Centre());
  EXPECT_EQ(overridden, 1) << "a ship already taken over is not taken again";
}

TEST_F(InputOnGameScreen, NumberKeysSelectAndEscapeClears) {
  input->shortcutWeapons = {&tap, &aimed};
  static Quillon::AI::Faction faction;
  WeaponController::SelectFaction(&faction);
  PointerFrame keys;
  // Number keys count from 1, so 2 picks shortcutWeapons[1]. Choosing a weapon this way also drops
  // the selected faction.
  keys.numberKeyPressed = 2;
  Frame(keys);
  EXPECT_EQ(WeaponController::_selectedWeapon, &aimed);
  EXPECT_EQ(WeaponController::_selectedFaction, nullptr);
  keys.numberKeyPressed = 9;  // no such weapon: the selection stays
  Frame(keys);
  EXPECT_EQ(WeaponController::_selectedWeapon, &aimed);
  PointerFrame escape;
  escape.escapePressed = true;
  Frame(escape);
  EXPECT_EQ(WeaponController::_selectedWeapon, nullptr);
}

TEST_F(InputOnGameScreen, TheWheelZoomsTowardsThePointer) {
  struct Case {
    float axis;
    float anchorX;  // where the camera heads for, the pointer being 100 units right of centre
  };
  // In by a fifth: the view's centre moves a fifth of the way to the pointer; out, away from it.
  for (const Case c : {Case{0.1f, 20.0f}, Case{-0.1f, -20.0f}, Case{0.0f, 0.0f}}) {
    CameraControl::SetOrthographicSize(100.0f);
    input->orthoSize = 100.0f;
    anchor->transform().SetPosition(glm::vec3(0.0f));
    cameraObject->transform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
    PointerFrame notch;
    notch.scrollWheel = c.axis;
    // 100 units is 360 pixels at size 100. At size 80 the same pixel is only 80 units from the
    // view's centre, so the centre moves 20 right to keep the pointer over the same world point;
    // at size 120 it moves 20 left.
    notch.position = Centre() + glm::vec2(100.0f * PixelsPerUnit(), 0.0f);
    Frame(notch);
    EXPECT_NEAR(anchor->transform().position().x, c.anchorX, 0.5f) << c.axis;
  }
}

TEST_F(InputOnGameScreen, AWheelNotchZoomsAsFarAtAnyFrameRate) {
  float reached[2] = {};
  const float steps[2] = {1.0f / 20.0f, 1.0f / 144.0f};
  for (int i = 0; i < 2; ++i) {
    CameraControl::SetOrthographicSize(100.0f);
    input->orthoSize = 100.0f;
    PointerFrame notch;
    notch.scrollWheel = 0.1f;
    // The pointer is set and the engine stepped directly because Frame has a fixed time step, and
    // the step length is what varies here.
    input->pointer = notch;
    engine.Step(steps[i]);
    reached[i] = input->orthoSize;
  }
  EXPECT_NEAR(reached[0], 80.0f, 1e-3f);
  // Both runs must agree to within float rounding, which fails if the notch is scaled by the frame
  // time.
  EXPECT_FLOAT_EQ(reached[0], reached[1]);
}

}  // namespace
