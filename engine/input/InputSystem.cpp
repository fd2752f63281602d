#include "engine/input/InputSystem.h"

#include <SDL.h>

#include "engine/core/Time.h"

namespace engine {

InputSystem::InputSystem(bool readSdl) : readSdl_(readSdl) {
  // Touches are turned into mouse button 0 by Input itself, the same way for scripts and
  // SDL, so SDL's own touch-to-mouse copies would double them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  scratch_.reserve(64);
}

bool InputSystem::Translate(const SDL_Event& e, InputEvent& out) const {
  using T = InputEvent::Type;
  const float sx = static_cast<float>(windowPixels_.x) / static_cast<float>(windowPoints_.x > 0 ? windowPoints_.x : 1);
  const float sy = static_cast<float>(windowPixels_.y) / static_cast<float>(windowPoints_.y > 0 ? windowPoints_.y : 1);
  auto toPixels = [&](float x, float y) {
    return glm::vec2(x * sx, static_cast<float>(windowPixels_.y) - y * sy);
  };
  auto button = [](uint8_t b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1; };
  out = {};
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      out.type = T::PointerMove;
      out.position = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || button(e.button.button) < 0) return false;
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::ButtonDown : T::ButtonUp;
      out.button = button(e.button.button);
      out.position = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      return true;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      out.type = T::Wheel;
      out.wheel = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return false;
      out.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
      out.key = KeyFromSdl(e.key.keysym.sym);
      return out.key != KeyCode::None;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      out.type = e.type == SDL_FINGERDOWN ? T::TouchDown : e.type == SDL_FINGERUP ? T::TouchUp : T::TouchMove;
      out.finger = static_cast<int64_t>(e.tfinger.fingerId);
      out.position = glm::vec2(e.tfinger.x * static_cast<float>(windowPixels_.x),
                               (1.0f - e.tfinger.y) * static_cast<float>(windowPixels_.y));
      return true;
    default: return false;
  }
}

void InputSystem::PollInput() {
  InputState& s = Input::state();
  s.BeginFrame();
  if (readSdl_ && SDL_WasInit(SDL_INIT_EVENTS)) {
    if (!touchChecked_) {
      // Phones and tablets report a touch device up front; desktops only once touched.
      touchChecked_ = true;
      if (SDL_GetNumTouchDevices() > 0) s.touchSupported = true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (onSdlEvent) onSdlEvent(e);
      InputEvent ie;
      if (!Translate(e, ie)) continue;
      // Button events carry a position: apply it first so clicks land where reported.
      if (ie.type == InputEvent::Type::ButtonDown || ie.type == InputEvent::Type::ButtonUp)
        s.Apply({InputEvent::Type::PointerMove, 0, KeyCode::None, ie.position, 0.0f, 0});
      s.Apply(ie);
    }
  }
  if (script_) {
    scratch_.clear();
    script_->Poll(Time::unscaledTime(), scratch_);
    for (const InputEvent& e : scratch_) s.Apply(e);
  }
}

}  // namespace engine
