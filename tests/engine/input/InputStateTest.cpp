/*
 * Feeds hand-built events into the static Input state and checks what its query functions report
 * frame by frame, then checks how InputSystem turns SDL events into engine events. The state tests
 * share a fixture that resets the state first and a helper that opens a frame and applies its
 * events in order, so each assertion reads the frame just built. The translation tests call
 * Translate directly on a local SDL_Event and need neither the SDL queue nor the shared state.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using engine::Input;
using engine::InputEvent;
using engine::KeyCode;
using engine::TouchPhase;
using T = InputEvent::Type;

namespace {

// Leaves key and wheel at their defaults; tests that need them set them on the returned event.
InputEvent Ev(T type, glm::vec2 p = {}, int64_t finger = 0) {
  InputEvent e;
  e.type = type;
  e.position = p;
  e.finger = finger;
  return e;
}

class InputStateTest : public testing::Test {
 protected:
  // The state is static and outlives a test, so a key or touch left down by one test would show up
  // in the next.
  void SetUp() override { Input::Reset(); }
  // BeginFrame has to run before the events are applied, because it ends the previous frame's
  // one-frame values. An empty list still advances a frame, which is how the tests check that such
  // values expire.
  void Frame(std::initializer_list<InputEvent> events) {
    Input::state().BeginFrame();
    for (const InputEvent& e : events) Input::state().Apply(e);
  }
};

TEST_F(InputStateTest, FirstTouchActsAsMouseButtonZeroAndFingersGetLowestFreeIds) {
  Frame({Ev(T::TouchDown, {10, 20}, 500)});
  EXPECT_TRUE(Input::touchSupported());
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec3(10, 20, 0));

  // Finger 500 goes from (10, 20) to (15, 25), hence the delta of (5, 5). Finger 501 lands while
  // id 0 is taken and gets id 1.
  Frame({Ev(T::TouchDown, {100, 100}, 501), Ev(T::TouchMove, {15, 25}, 500)});
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(5, 5));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec3(15, 25, 0)) << "only the first finger moves the pointer";

  Frame({Ev(T::TouchUp, {}, 500)});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << "an ended touch is reported for one frame";
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, glm::vec2(0, 0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // The ended touch has left the list, so finger 501 slides to index 0 but keeps id 1. An index is
  // therefore no stable handle on a finger; fingerId is.
  Frame({Ev(T::TouchDown, {1, 1}, 502)});
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "finger id 0 is free again";
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputStateTest, PressAndReleaseInOneFrameAreBothSeen) {
  InputEvent down = Ev(T::KeyDown), up = Ev(T::KeyUp);
  down.key = up.key = KeyCode::Space;
  Frame({down, up});
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  Frame({});
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputStateTest, WheelAxisIsATenthPerStepAndLastsOneFrame) {
  InputEvent w = Ev(T::Wheel);
  w.wheel = 1;
  // Steps within a frame add up: 2 * 0.1 = 0.2.
  Frame({w, w});
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
  Frame({});
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("No Such Axis"), 0.0f);
  InputEvent right = Ev(T::KeyDown);
  right.key = KeyCode::D;
  Frame({right});
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
}

TEST(KeyCode, NamesAndSdlCodesRoundTrip) {
  // Walks the raw integers, so each value from 1 up to Count needs both a name and an SDL code of
  // its own. Two keys sharing either one would fail here.
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
    const auto key = static_cast<KeyCode>(k);
    EXPECT_EQ(engine::KeyFromName(engine::KeyName(key)), key);
    EXPECT_EQ(engine::KeyFromSdl(engine::KeyToSdl(key)), key) << engine::KeyName(key);
  }
  EXPECT_EQ(engine::KeyFromName("Nope"), KeyCode::None);
}

}  // namespace

#include <SDL.h>

#include "engine/input/InputSystem.h"

namespace {

TEST(InputSystem, HighDpiPointsBecomePixelsFromTheBottomLeft) {
  engine::InputSystem sys(false);
  // 640x360 points over 1280x720 pixels is a scale of 2. The mouse at (160, 90) gives x = 160 * 2
  // = 320 and y = (360 - 90) * 2 = 540.
  sys.SetWindowSize({640, 360}, {1280, 720});
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 160;
  e.motion.y = 90;  // a quarter down from the top
  engine::InputEvent out;
  ASSERT_TRUE(sys.Translate(e, out));
  EXPECT_EQ(out.position, glm::vec2(320.0f, 540.0f));

  e = {};
  e.type = SDL_FINGERDOWN;
  // Finger positions are fractions of the window, not points: 0.5 * 1280 = 640 and (1 - 0.25) *
  // 720 = 540.
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  ASSERT_TRUE(sys.Translate(e, out));
  EXPECT_EQ(out.position, glm::vec2(640.0f, 540.0f));

  // SDL's own mouse copies of touches are ignored: touches drive button 0 themselves.
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.which = SDL_TOUCH_MOUSEID;
  e.button.button = SDL_BUTTON_LEFT;
  EXPECT_FALSE(sys.Translate(e, out));
  e.key = {};
  e.type = SDL_KEYDOWN;
  e.key.repeat = 1;
  e.key.keysym.sym = SDLK_SPACE;
  EXPECT_FALSE(sys.Translate(e, out)) << "key repeats are not presses";
}

}  // namespace
