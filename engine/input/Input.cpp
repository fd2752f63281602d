#include "engine/input/Input.h"

#include <set>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void InputState::BeginFrame() {
  buttonDown.fill(false);
  buttonUp.fill(false);
  keyDown.reset();
  keyUp.reset();
  scroll = glm::vec2(0.0f);
  mouseDelta = glm::vec2(0.0f);
  int out = 0;
  for (int i = 0; i < touchCount; ++i) {
    Touch t = touches[static_cast<size_t>(i)];
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) continue;
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
    touchSource[static_cast<size_t>(out)] = touchSource[static_cast<size_t>(i)];
    touches[static_cast<size_t>(out++)] = t;
  }
  touchCount = out;
}

int InputState::FindTouch(int64_t source) const {
  for (int i = 0; i < touchCount; ++i)
    if (touchSource[static_cast<size_t>(i)] == source && touches[static_cast<size_t>(i)].phase != TouchPhase::Ended)
      return i;
  return -1;
}

int InputState::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (int i = 0; i < touchCount; ++i) used |= touches[static_cast<size_t>(i)].fingerId == id;
    if (!used) return id;
  }
}

void InputState::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  const auto button = static_cast<size_t>(e.button);
  switch (e.type) {
    case T::PointerMove:
      mouseDelta += e.position - mousePosition;
      mousePosition = e.position;
      break;
    case T::ButtonDown:
      if (button >= buttonHeld.size()) break;
      if (!buttonHeld[button]) buttonDown[button] = true;
      buttonHeld[button] = true;
      break;
    case T::ButtonUp:
      if (button >= buttonHeld.size()) break;
      if (buttonHeld[button]) buttonUp[button] = true;
      buttonHeld[button] = false;
      break;
    case T::KeyDown:
      if (e.key == KeyCode::None) break;
      if (!keyHeld[static_cast<size_t>(e.key)]) keyDown[static_cast<size_t>(e.key)] = true;
      keyHeld[static_cast<size_t>(e.key)] = true;
      break;
    case T::KeyUp:
      if (e.key == KeyCode::None) break;
      if (keyHeld[static_cast<size_t>(e.key)]) keyUp[static_cast<size_t>(e.key)] = true;
      keyHeld[static_cast<size_t>(e.key)] = false;
      break;
    case T::Wheel: scroll.y += e.wheel; break;
    case T::TouchDown: {
      touchSupported = true;
      if (FindTouch(e.finger) >= 0 || touchCount >= kMaxTouches) break;
      Touch t;
      t.fingerId = FreeFingerId();
      t.position = e.position;
      t.phase = TouchPhase::Began;
      touchSource[static_cast<size_t>(touchCount)] = e.finger;
      touches[static_cast<size_t>(touchCount++)] = t;
      if (firstTouchIsMouse && t.fingerId == 0) {
        Apply({T::PointerMove, 0, KeyCode::None, e.position, 0.0f, 0});
        Apply({T::ButtonDown, 0, KeyCode::None, e.position, 0.0f, 0});
      }
      break;
    }
    case T::TouchMove: {
      const int i = FindTouch(e.finger);
      if (i < 0) break;
      Touch& t = touches[static_cast<size_t>(i)];
      t.deltaPosition += e.position - t.position;
      t.position = e.position;
      if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
      if (firstTouchIsMouse && t.fingerId == 0) Apply({T::PointerMove, 0, KeyCode::None, e.position, 0.0f, 0});
      break;
    }
    case T::TouchUp: {
      const int i = FindTouch(e.finger);
      if (i < 0) break;
      Touch& t = touches[static_cast<size_t>(i)];
      t.phase = TouchPhase::Ended;
      if (firstTouchIsMouse && t.fingerId == 0) Apply({T::ButtonUp, 0, KeyCode::None, t.position, 0.0f, 0});
      break;
    }
  }
}

bool InputState::operator==(const InputState& o) const {
  if (buttonHeld != o.buttonHeld || buttonDown != o.buttonDown || buttonUp != o.buttonUp ||
      mousePosition != o.mousePosition || mouseDelta != o.mouseDelta || scroll != o.scroll || keyHeld != o.keyHeld ||
      keyDown != o.keyDown || keyUp != o.keyUp || touchCount != o.touchCount)
    return false;
  for (int i = 0; i < touchCount; ++i) {
    const Touch& a = touches[static_cast<size_t>(i)];
    const Touch& b = o.touches[static_cast<size_t>(i)];
    if (a.fingerId != b.fingerId || a.position != b.position || a.deltaPosition != b.deltaPosition || a.phase != b.phase)
      return false;
  }
  return true;
}

bool Input::GetMouseButton(int b) { return b >= 0 && b < InputState::kButtons && state_.buttonHeld[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < InputState::kButtons && state_.buttonDown[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < InputState::kButtons && state_.buttonUp[static_cast<size_t>(b)]; }

Touch Input::GetTouch(int i) {
  if (i < 0 || i >= state_.touchCount) return {};
  return state_.touches[static_cast<size_t>(i)];
}

float Input::GetAxis(std::string_view name) {
  auto key = [](KeyCode k) { return state_.keyHeld[static_cast<size_t>(k)] ? 1.0f : 0.0f; };
  if (name == "Mouse ScrollWheel") return state_.scroll.y * 0.1f;
  if (name == "Mouse X") return state_.mouseDelta.x * 0.1f;
  if (name == "Mouse Y") return state_.mouseDelta.y * 0.1f;
  if (name == "Horizontal")
    return glm::clamp(key(KeyCode::RightArrow) + key(KeyCode::D) - key(KeyCode::LeftArrow) - key(KeyCode::A), -1.0f, 1.0f);
  if (name == "Vertical")
    return glm::clamp(key(KeyCode::UpArrow) + key(KeyCode::W) - key(KeyCode::DownArrow) - key(KeyCode::S), -1.0f, 1.0f);
  static std::set<std::string, std::less<>> warned;
  if (warned.find(name) == warned.end()) {
    warned.emplace(name);
    Log::Warn("Input::GetAxis: no axis named '{}'", name);
  }
  return 0.0f;
}

}  // namespace engine
