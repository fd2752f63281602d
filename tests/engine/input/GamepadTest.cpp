// Gamepads without hardware: events applied to the input state directly, a script, and SDL's
// own virtual controller through the real poll (hot-plug, buttons, sticks).
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"

namespace {

using engine::GamepadState;
using engine::Input;
using engine::InputEvent;
using engine::InputState;
using engine::PadAxis;
using engine::PadButton;
using engine::PadDirection;
using engine::PadStick;
using engine::PadTrigger;
using T = InputEvent::Type;

InputEvent Pad(T type, int64_t id) {
  InputEvent e;
  e.type = type;
  e.pad = id;
  return e;
}
InputEvent Button(T type, int64_t id, PadButton b) {
  InputEvent e = Pad(type, id);
  e.padButton = b;
  return e;
}
InputEvent Axis(int64_t id, PadAxis a, float v) {
  InputEvent e = Pad(T::PadAxisMotion, id);
  e.padAxis = a;
  e.value = v;
  return e;
}

struct GamepadTest : ::testing::Test {
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  InputState& s = Input::state();
  void Frame() { s.BeginFrame(); }
};

TEST(GamepadDeadZone, SticksAreRadialAndRescaledTriggersThresholded) {
  struct Case {
    glm::vec2 raw;
    glm::vec2 expected;
  };
  constexpr float dz = 0.24f;
  const Case sticks[] = {
      {{0.0f, 0.0f}, {0.0f, 0.0f}},
      {{0.2f, 0.0f}, {0.0f, 0.0f}},          // inside
      {{0.16f, 0.16f}, {0.0f, 0.0f}},        // |v| 0.226: inside on the diagonal too
      {{0.24f, 0.0f}, {0.0f, 0.0f}},         // exactly at the edge is rest
      {{0.62f, 0.0f}, {0.5f, 0.0f}},         // half way through the live travel
      {{1.0f, 0.0f}, {1.0f, 0.0f}},
      {{0.0f, -1.0f}, {0.0f, -1.0f}},
      {{1.0f, 1.0f}, {0.70710677f, 0.70710677f}},  // a square pad's corner stays on the circle
  };
  for (const Case& c : sticks) {
    const glm::vec2 v = Input::ApplyStickDeadZone(c.raw, dz);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.raw.x << "," << c.raw.y;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.raw.x << "," << c.raw.y;
  }
  // Direction is kept just past the edge, so fine aiming works from the first degree.
  const glm::vec2 edge = Input::ApplyStickDeadZone({0.3f, 0.3f}, dz);
  EXPECT_NEAR(edge.x, edge.y, 1e-6f);
  EXPECT_GT(edge.x, 0.0f);
  EXPECT_EQ(Input::ApplyStickDeadZone({NAN, 0.5f}, dz), glm::vec2(0.0f));
  EXPECT_EQ(Input::ApplyTriggerDeadZone(0.1f, 0.12f), 0.0f);
  EXPECT_NEAR(Input::ApplyTriggerDeadZone(0.56f, 0.12f), 0.5f, 1e-6f);
  EXPECT_EQ(Input::ApplyTriggerDeadZone(1.0f, 0.12f), 1.0f);
  EXPECT_EQ(Input::ApplyTriggerDeadZone(NAN, 0.12f), 0.0f);
}

TEST_F(GamepadTest, HotPlugFillsSlotsInOrderAndRemovalReleasesWhatWasHeld) {
  s.Apply(Pad(T::PadAdded, 40));
  s.Apply(Pad(T::PadAdded, 41));
  s.Apply(Pad(T::PadAdded, 40));  // SDL may announce a pad twice
  EXPECT_EQ(Input::padCount(), 2);
  EXPECT_TRUE(Input::PadConnected(0));
  EXPECT_TRUE(Input::PadConnected(1));

  s.Apply(Button(T::PadButtonDown, 41, PadButton::A));
  s.Apply(Axis(41, PadAxis::LeftX, 1.0f));
  s.Apply(Axis(41, PadAxis::RightTrigger, 0.9f));
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::A));
  EXPECT_TRUE(Input::GetPadButton(PadButton::A, 1));
  EXPECT_FALSE(Input::GetPadButton(PadButton::A, 0));
  EXPECT_GT(Input::GetPadTrigger(PadTrigger::Right), 0.8f);
  Frame();
  EXPECT_FALSE(Input::GetPadButtonDown(PadButton::A));
  EXPECT_TRUE(Input::GetPadButton(PadButton::A));

  // Pulled out with A held and the stick pushed: A is let go this frame, the stick rests.
  s.Apply(Pad(T::PadRemoved, 41));
  EXPECT_EQ(Input::padCount(), 1);
  EXPECT_FALSE(Input::GetPadButton(PadButton::A));
  EXPECT_TRUE(Input::GetPadButtonUp(PadButton::A, 1));
  EXPECT_TRUE(Input::GetPadButtonUp(PadButton::A));
  EXPECT_EQ(Input::GetPadStick(PadStick::Left), glm::vec2(0.0f));
  EXPECT_EQ(Input::GetPadTrigger(PadTrigger::Right), 0.0f);
  Frame();
  EXPECT_FALSE(Input::GetPadButtonUp(PadButton::A));

  // Late events of the removed pad and events of a pad never added change nothing.
  s.Apply(Button(T::PadButtonDown, 41, PadButton::B));
  s.Apply(Axis(99, PadAxis::LeftX, 1.0f));
  EXPECT_FALSE(Input::GetPadButton(PadButton::B));
  EXPECT_EQ(Input::GetPadStick(PadStick::Left), glm::vec2(0.0f));

  // The freed slot is taken by the next pad; a fifth pad finds no slot.
  for (int64_t id : {50, 51, 52, 53}) s.Apply(Pad(T::PadAdded, id));
  EXPECT_EQ(Input::padCount(), 4);
  EXPECT_EQ(s.pads[1].source, 50);
  s.Apply(Button(T::PadButtonDown, 53, PadButton::X));
  EXPECT_FALSE(Input::GetPadButton(PadButton::X));
  // Out-of-range values are clamped; a trigger never reads negative.
  s.Apply(Axis(50, PadAxis::LeftY, -7.0f));
  s.Apply(Axis(50, PadAxis::LeftTrigger, -1.0f));
  EXPECT_EQ(Input::GetPadStick(PadStick::Left, 1), glm::vec2(0.0f, -1.0f));
  EXPECT_EQ(s.pads[1].Axis(PadAxis::LeftTrigger), 0.0f);
}

TEST_F(GamepadTest, DirectionsComeFromTheDPadOrTheStickPastHalfWayAndFireOnceWhenPushed) {
  s.Apply(Pad(T::PadAdded, 1));
  Frame();
  s.Apply(Axis(1, PadAxis::LeftX, 0.4f));
  EXPECT_FALSE(Input::GetPadDirection(PadDirection::Right));
  Frame();
  s.Apply(Axis(1, PadAxis::LeftX, 0.8f));
  s.Apply(Axis(1, PadAxis::LeftY, 0.6f));  // the stronger axis wins
  EXPECT_TRUE(Input::GetPadDirection(PadDirection::Right));
  EXPECT_TRUE(Input::GetPadDirectionDown(PadDirection::Right));
  EXPECT_FALSE(Input::GetPadDirection(PadDirection::Up));
  Frame();
  EXPECT_TRUE(Input::GetPadDirection(PadDirection::Right));
  EXPECT_FALSE(Input::GetPadDirectionDown(PadDirection::Right));
  // A d-pad tap within one frame still moves.
  s.Apply(Button(T::PadButtonDown, 1, PadButton::DPadDown));
  s.Apply(Button(T::PadButtonUp, 1, PadButton::DPadDown));
  EXPECT_TRUE(Input::GetPadDirectionDown(PadDirection::Down));
}

TEST_F(GamepadTest, ScriptsCarryPadEventsAndRefuseBadOnes) {
  engine::ScriptedInput script;
  std::string error;
  ASSERT_TRUE(script.Parse(R"({"events": [
      {"frame": 0, "type": "padadd", "pad": 3},
      {"frame": 1, "type": "paddown", "pad": 3, "padbutton": "DPadUp"},
      {"frame": 1, "type": "padaxis", "pad": 3, "axis": "LeftY", "value": -0.9},
      {"frame": 2, "type": "padup", "pad": 3, "padbutton": "DPadUp"},
      {"frame": 3, "type": "padremove", "pad": 3}]})",
                           error))
      << error;
  std::vector<InputEvent> events;
  auto poll = [&] {
    s.BeginFrame();
    events.clear();
    script.Poll(0.0, events);
    for (const InputEvent& e : events) s.Apply(e);
  };
  poll();
  EXPECT_EQ(Input::padCount(), 1);
  poll();
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::DPadUp));
  EXPECT_LT(Input::GetPadStick(PadStick::Left).y, -0.8f);
  poll();
  EXPECT_TRUE(Input::GetPadButtonUp(PadButton::DPadUp));
  poll();
  EXPECT_EQ(Input::padCount(), 0);

  const char* bad = R"({"events": [
      {"frame": 0, "type": "paddown", "padbutton": "Turbo"},
      {"frame": 0, "type": "padaxis", "axis": "LeftX", "value": 1.5},
      {"frame": 0, "type": "padaxis", "axis": "RightTrigger", "value": -0.5},
      {"frame": 0, "type": "padaxis", "axis": "Wheel", "value": 0},
      {"frame": 0, "type": "padaxis", "axis": "LeftX"}]})";
  engine::ScriptedInput refused;
  EXPECT_FALSE(refused.Parse(bad, error));
  EXPECT_NE(error.find("event 0: unknown pad button \"Turbo\""), std::string::npos) << error;
  EXPECT_NE(error.find("event 1: \"value\" must be a number from -1 to 1"), std::string::npos) << error;
  EXPECT_NE(error.find("event 2: \"value\" must be a number from 0 to 1"), std::string::npos) << error;
  EXPECT_NE(error.find("event 3: unknown pad axis \"Wheel\""), std::string::npos) << error;
  EXPECT_NE(error.find("event 4: needs a \"value\""), std::string::npos) << error;
}

// SDL's virtual controller stands in for a plugged-in pad: the real poll opens it on arrival,
// reads its buttons and sticks (y turned up), and forgets it on removal.
TEST_F(GamepadTest, SdlControllersArePluggedReadAndUnplugged) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  engine::InputSystem system(true);
  system.PollInput();  // brings the controller subsystem up
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "no game-controller subsystem here";
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Test Pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  system.PollInput();
  ASSERT_EQ(Input::padCount(), 1);

  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(static_cast<SDL_JoystickID>(s.pads[0].source));
  ASSERT_NE(joystick, nullptr);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickUpdate();
  system.PollInput();
  EXPECT_TRUE(Input::GetPadButtonDown(PadButton::A));
  const glm::vec2 stick = Input::GetPadStick(PadStick::Left);
  EXPECT_NEAR(stick.x, 0.70710677f, 1e-3f);
  EXPECT_NEAR(stick.y, 0.70710677f, 1e-3f);
  EXPECT_NEAR(Input::GetPadTrigger(PadTrigger::Right), 1.0f, 1e-4f);

  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  system.PollInput();
  EXPECT_EQ(Input::padCount(), 0);
  EXPECT_TRUE(Input::GetPadButtonUp(PadButton::A));
  EXPECT_FALSE(Input::GetPadButton(PadButton::A));
  EXPECT_EQ(Input::GetPadStick(PadStick::Left), glm::vec2(0.0f));

  // Plugged in again, it comes back as a pad.
  const int again = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(again, 0) << SDL_GetError();
  system.PollInput();
  EXPECT_EQ(Input::padCount(), 1);
  SDL_JoystickDetachVirtual(again);
  system.PollInput();
}

}  // namespace
