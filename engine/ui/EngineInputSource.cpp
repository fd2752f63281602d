#include "engine/ui/EngineInputSource.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine::ui {

EngineInputSource& EngineInputSource::Shared() {
  static EngineInputSource source;
  return source;
}

void EngineInputSource::Read(UiInputState& s) {
  const InputState& in = Input::state();
  // While a touch drives the mouse, the mouse only hovers: the touch itself presses, so a
  // tap is not handled twice, and the hover follows the finger instead of going stale.
  const bool emulated = in.touchCount > 0 && in.firstTouchIsMouse;
  s.mousePresent = true;
  s.mousePosition = in.mousePosition;
  s.mouseHeld = in.buttonHeld[0] && !emulated;
  s.mouseDown = in.buttonDown[0] && !emulated;
  s.mouseUp = in.buttonUp[0] && !emulated;
  s.touchCount = std::min(in.touchCount, static_cast<int>(s.touches.size()));
  for (int i = 0; i < s.touchCount; ++i) {
    const Touch& t = in.touches[static_cast<size_t>(i)];
    UiTouch& u = s.touches[static_cast<size_t>(i)];
    u.fingerId = t.fingerId;
    u.position = t.position;
    u.began = t.phase == TouchPhase::Began;
    u.ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
  }
  auto key = [&](UiKey k, KeyCode a, KeyCode b = KeyCode::None) {
    const size_t ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
    const bool hasB = b != KeyCode::None;
    s.keysHeld[static_cast<size_t>(k)] = in.keyHeld[ia] || (hasB && in.keyHeld[ib]);
    s.keysDown[static_cast<size_t>(k)] = in.keyDown[ia] || (hasB && in.keyDown[ib]);
  };
  key(UiKey::Tab, KeyCode::Tab);
  key(UiKey::Left, KeyCode::LeftArrow);
  key(UiKey::Right, KeyCode::RightArrow);
  key(UiKey::Up, KeyCode::UpArrow);
  key(UiKey::Down, KeyCode::DownArrow);
  key(UiKey::Return, KeyCode::Return);
  key(UiKey::Space, KeyCode::Space);
  key(UiKey::Escape, KeyCode::Escape);
  key(UiKey::Shift, KeyCode::LeftShift, KeyCode::RightShift);

  // A gamepad walks the menus as the keys do: the d-pad or the left stick moves, A submits and
  // B backs out.
  auto pad = [&](UiKey k, bool held, bool down) {
    s.keysHeld[static_cast<size_t>(k)] = s.keysHeld[static_cast<size_t>(k)] || held;
    s.keysDown[static_cast<size_t>(k)] = s.keysDown[static_cast<size_t>(k)] || down;
  };
  auto direction = [&](UiKey k, PadDirection d) { pad(k, Input::GetPadDirection(d), Input::GetPadDirectionDown(d)); };
  direction(UiKey::Left, PadDirection::Left);
  direction(UiKey::Right, PadDirection::Right);
  direction(UiKey::Up, PadDirection::Up);
  direction(UiKey::Down, PadDirection::Down);
  pad(UiKey::Return, Input::GetPadButton(PadButton::A), Input::GetPadButtonDown(PadButton::A));
  pad(UiKey::Escape, Input::GetPadButton(PadButton::B), Input::GetPadButtonDown(PadButton::B));
}

}  // namespace engine::ui
