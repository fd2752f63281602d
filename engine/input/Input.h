#pragma once
// What game code reads of the player's input this frame. Written once per frame by the
// InputSystem (from SDL or from a ScriptedInput timeline) in the poll-input phase.
//
// Positions are screen pixels with the origin at the bottom-left. On phones the first touch
// also acts as mouse button 0 and moves mousePosition. "Mouse ScrollWheel" is 0.1 per
// wheel step (positive away from the player); "Mouse X"/"Mouse Y" are the pointer's move this
// frame × 0.1; "Horizontal"/"Vertical" are −1, 0 or 1 from the arrows and WASD.
//
// Gamepads (SDL's game-controller layout) fill up to kMaxPads slots in the order they were
// plugged in; a slot is freed when its pad is removed, and its held buttons read as released
// that frame. Sticks are −1..1 with y up, triggers 0..1; the readers below apply a radial dead
// zone to sticks and a threshold to triggers, so a worn stick at rest reads exactly zero.
#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Cancelled };

enum class PadButton : uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight, Count
};
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class PadStick : uint8_t { Left, Right };
enum class PadTrigger : uint8_t { Left, Right };
// The four ways a d-pad or a stick pushed past half way points (menu navigation).
enum class PadDirection : uint8_t { Left, Up, Right, Down };

std::string_view PadButtonName(PadButton b);
// PadButton::Count for an unknown name; names are the enumerators' ("A", "DPadUp", ...).
PadButton PadButtonFromName(std::string_view name);
std::string_view PadAxisName(PadAxis a);
PadAxis PadAxisFromName(std::string_view name);

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// One low-level input change; both the SDL path and the scripted path turn into these.
struct InputEvent {
  enum class Type : uint8_t {
    PointerMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Wheel, TouchDown, TouchMove, TouchUp,
    PadAdded, PadRemoved, PadButtonDown, PadButtonUp, PadAxisMotion
  };
  Type type = Type::PointerMove;
  int button = 0;            // 0 left, 1 right, 2 middle
  KeyCode key = KeyCode::None;
  glm::vec2 position{0.0f};  // pixels, bottom-left origin
  float wheel = 0.0f;        // steps
  int64_t finger = 0;        // the source's finger id
  int64_t pad = 0;           // the source's pad id (SDL's instance id)
  PadButton padButton = PadButton::A;
  PadAxis padAxis = PadAxis::LeftX;
  float value = 0.0f;        // axis position: sticks −1..1 with y up, triggers 0..1
};

struct GamepadState {
  static constexpr size_t kButtons = static_cast<size_t>(PadButton::Count);
  static constexpr size_t kAxes = static_cast<size_t>(PadAxis::Count);
  bool connected = false;
  int64_t source = 0;
  std::bitset<kButtons> held, down, up;
  std::array<float, kAxes> axes{};
  std::array<float, kAxes> previousAxes{};  // as they were at the end of the last frame

  bool Held(PadButton b) const { return held[static_cast<size_t>(b)]; }
  float Axis(PadAxis a) const { return axes[static_cast<size_t>(a)]; }
};

struct InputState {
  static constexpr int kButtons = 3;
  static constexpr int kMaxTouches = 10;
  static constexpr int kMaxPads = 4;

  std::array<bool, kButtons> buttonHeld{};
  std::array<bool, kButtons> buttonDown{};
  std::array<bool, kButtons> buttonUp{};
  glm::vec2 mousePosition{0.0f};
  glm::vec2 mouseDelta{0.0f};
  glm::vec2 scroll{0.0f};
  std::bitset<static_cast<size_t>(KeyCode::Count)> keyHeld, keyDown, keyUp;
  std::array<Touch, kMaxTouches> touches{};
  std::array<int64_t, kMaxTouches> touchSource{};  // the source's finger id per slot
  int touchCount = 0;
  bool touchSupported = false;
  bool firstTouchIsMouse = true;
  std::array<GamepadState, kMaxPads> pads{};

  // Clears what lasts one frame and drops touches that ended last frame.
  void BeginFrame();
  void Apply(const InputEvent& e);
  bool operator==(const InputState& o) const;

 private:
  int FindTouch(int64_t source) const;
  int FreeFingerId() const;
  int FindPad(int64_t source) const;
};

class Input {
 public:
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec3 mousePosition() { return glm::vec3(state_.mousePosition, 0.0f); }
  static glm::vec2 mouseScrollDelta() { return state_.scroll; }
  // Unknown names are logged once and read as 0.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

  static int touchCount() { return state_.touchCount; }
  // i in [0, touchCount()); out of range gives a default touch.
  static Touch GetTouch(int i);
  static bool touchSupported() { return state_.touchSupported; }

  static bool GetKey(KeyCode k) { return state_.keyHeld[static_cast<size_t>(k)]; }
  static bool GetKeyDown(KeyCode k) { return state_.keyDown[static_cast<size_t>(k)]; }
  static bool GetKeyUp(KeyCode k) { return state_.keyUp[static_cast<size_t>(k)]; }
  static bool anyKey() { return state_.keyHeld.any() || state_.buttonHeld[0] || state_.buttonHeld[1] || state_.buttonHeld[2]; }
  static bool anyKeyDown() { return state_.keyDown.any() || state_.buttonDown[0] || state_.buttonDown[1] || state_.buttonDown[2]; }

  // Gamepads. `pad` is a slot (0 .. kMaxPads - 1) or kAnyPad: any connected pad for buttons,
  // the most deflected one for sticks and triggers. A slot without a pad reads as at rest.
  static constexpr int kAnyPad = -1;
  // Fraction of a stick's travel read as rest; the rest of the travel is stretched to 0..1.
  static inline float stickDeadZone = 0.24f;
  static inline float triggerDeadZone = 0.12f;
  static int padCount();
  static bool PadConnected(int pad) { return pad >= 0 && pad < InputState::kMaxPads && state_.pads[static_cast<size_t>(pad)].connected; }
  static bool GetPadButton(PadButton b, int pad = kAnyPad);
  static bool GetPadButtonDown(PadButton b, int pad = kAnyPad);
  static bool GetPadButtonUp(PadButton b, int pad = kAnyPad);
  // Dead zone applied; length at most 1.
  static glm::vec2 GetPadStick(PadStick stick, int pad = kAnyPad);
  static float GetPadTrigger(PadTrigger trigger, int pad = kAnyPad);
  // The d-pad or the left stick past half way, along its stronger axis.
  static bool GetPadDirection(PadDirection d, int pad = kAnyPad);
  static bool GetPadDirectionDown(PadDirection d, int pad = kAnyPad);
  // The dead-zone rules, for callers with their own raw values.
  static glm::vec2 ApplyStickDeadZone(glm::vec2 raw, float deadZone);
  static float ApplyTriggerDeadZone(float raw, float deadZone);

  // The state the systems write and tests read or set directly.
  static InputState& state() { return state_; }
  static void Reset() { state_ = {}; }

 private:
  static inline InputState state_;
};

}  // namespace engine
