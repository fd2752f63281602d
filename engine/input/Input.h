#pragma once
// What game code reads of the player's input this frame. Written once per frame by the
// InputSystem (from SDL or from a ScriptedInput timeline) in the poll-input phase.
//
// Positions are screen pixels with the origin at the bottom-left. On phones the first touch
// also acts as mouse button 0 and moves mousePosition. "Mouse ScrollWheel" is 0.1 per
// wheel step (positive away from the player); "Mouse X"/"Mouse Y" are the pointer's move this
// frame × 0.1; "Horizontal"/"Vertical" are −1, 0 or 1 from the arrows and WASD.
#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// One low-level input change; both the SDL path and the scripted path turn into these.
struct InputEvent {
  enum class Type : uint8_t { PointerMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Wheel, TouchDown, TouchMove, TouchUp };
  Type type = Type::PointerMove;
  int button = 0;            // 0 left, 1 right, 2 middle
  KeyCode key = KeyCode::None;
  glm::vec2 position{0.0f};  // pixels, bottom-left origin
  float wheel = 0.0f;        // steps
  int64_t finger = 0;        // the source's finger id
};

struct InputState {
  static constexpr int kButtons = 3;
  static constexpr int kMaxTouches = 10;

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

  // Clears what lasts one frame and drops touches that ended last frame.
  void BeginFrame();
  void Apply(const InputEvent& e);
  bool operator==(const InputState& o) const;

 private:
  int FindTouch(int64_t source) const;
  int FreeFingerId() const;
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

  // The state the systems write and tests read or set directly.
  static InputState& state() { return state_; }
  static void Reset() { state_ = {}; }

 private:
  static inline InputState state_;
};

}  // namespace engine
