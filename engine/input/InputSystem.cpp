/*
 * Drains SDL's queue and the script's due events into the shared InputState once per PollInput.
 * Translate turns an SDL event into an InputEvent, and both sources then go through Apply, where
 * recording happens, so a recording holds scripted input too. Positions are scaled and flipped
 * with the sizes last given to SetWindowSize, which therefore has to follow the window.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

InputSystem::InputSystem(bool readSdl) : readSdl_(readSdl) {
  // Touches are turned into mouse button 0 by Input itself, the same way for scripts and
  // SDL, so SDL's own touch-to-mouse copies would double them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  scratch_.reserve(64);
  controllers_.reserve(InputState::kMaxPads);
}

// Controllers are closed while their subsystem is still up. The subsystem is released only if this
// object's own init succeeded, which keeps SDL's init count balanced.
InputSystem::~InputSystem() {
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
  controllers_.clear();
  if (padsInitialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Takes a device index, as SDL's "added" event carries, while removal, button and axis events
// carry an instance id; the id is what gets stored and reported. On failure `out` is left
// untouched, which is how PollInput notices.
void InputSystem::OpenController(int deviceIndex, InputEvent& out) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::Warn("Input: could not open game controller {}: {}", deviceIndex, SDL_GetError());
    return;
  }
  const int64_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  const bool known = std::any_of(controllers_.begin(), controllers_.end(), [&](const auto& e) { return e.first == id; });
  if (known) {
    SDL_GameControllerClose(c);  // SDL counts opens: keep ours at one
  } else {
    controllers_.emplace_back(id, c);
    Log::Info("Input: game controller '{}' connected", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
  }
  // Reached for a pad that was already open as well, so a repeated "added" event still reports
  // PadAdded.
  out = {};
  out.type = InputEvent::Type::PadAdded;
  out.pad = id;
}

void InputSystem::CloseController(int64_t instanceId) {
  auto it = std::find_if(controllers_.begin(), controllers_.end(), [&](const auto& e) { return e.first == instanceId; });
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
  controllers_.erase(it);
}

bool InputSystem::Translate(const SDL_Event& e, InputEvent& out) const {
  using T = InputEvent::Type;
  // Pixels per point, with a zero or negative window size counted as 1 to keep the division
  // defined. For 1280x720 points on 2560x1440 pixels both scales are 2, and a mouse at (100, 50)
  // becomes (200, 1340).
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
      // Drops SDL's mouse copies of touches and any button other than left, right and middle,
      // which the lambda maps to -1.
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
      // Auto-repeat is dropped, so a held key gives one KeyDown.
      if (e.key.repeat) return false;
      out.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
      out.key = KeyFromSdl(e.key.keysym.sym);
      return out.key != KeyCode::None;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      out.type = e.type == SDL_FINGERDOWN ? T::TouchDown : e.type == SDL_FINGERUP ? T::TouchUp : T::TouchMove;
      out.finger = static_cast<int64_t>(e.tfinger.fingerId);
      // SDL gives finger positions as fractions of the window, so they scale by pixels directly: y
      // 0.25 in a window 720 pixels high becomes 540.
      out.position = glm::vec2(e.tfinger.x * static_cast<float>(windowPixels_.x),
                               (1.0f - e.tfinger.y) * static_cast<float>(windowPixels_.y));
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      out.type = T::PadRemoved;
      out.pad = e.cdevice.which;
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Paddles, the touchpad click and the like are not part of the game's layout.
      if (e.cbutton.button >= static_cast<uint8_t>(PadButton::Count)) return false;
      out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? T::PadButtonDown : T::PadButtonUp;
      out.pad = e.cbutton.which;
      // The cast needs PadButton's enumerators to stand in SDL's button order; the same holds for
      // PadAxis below.
      out.padButton = static_cast<PadButton>(e.cbutton.button);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis >= static_cast<uint8_t>(PadAxis::Count)) return false;
      out.type = T::PadAxisMotion;
      out.pad = e.caxis.which;
      out.padAxis = static_cast<PadAxis>(e.caxis.axis);
      // The raw range is lopsided: -32768 / 32767 falls just below -1, hence the max.
      const float v = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
      // SDL's sticks point down for positive y; the game's y is up.
      const bool vertical = out.padAxis == PadAxis::LeftY || out.padAxis == PadAxis::RightY;
      out.value = vertical ? -v : v;
      return true;
    }
    // A controller's "added" event also ends here; PollInput handles it before it would get to
    // Translate.
    default: return false;
  }
}

// The single way into the state for both sources; a change applied around it would be missing from
// the recording.
void InputSystem::Apply(InputState& s, const InputEvent& e) {
  if (recorder_) recorder_->Record(polls_, e);
  s.Apply(e);
}

void InputSystem::PollInput() {
  InputState& s = Input::state();
  // Must come before any Apply of this poll, as it opens the new frame on the state.
  s.BeginFrame();
  if (readSdl_ && SDL_WasInit(SDL_INIT_EVENTS)) {
    if (!touchChecked_) {
      // Phones and tablets report a touch device up front; desktops only once touched.
      touchChecked_ = true;
      if (SDL_GetNumTouchDevices() > 0) s.touchSupported = true;
      // Pads already plugged in arrive as "added" events with the first poll.
      padsInitialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
      if (!padsInitialised_) Log::Warn("Input: no game controllers: {}", SDL_GetError());
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // Called for every event, input or not, before it is translated.
      if (onSdlEvent) onSdlEvent(e);
      InputEvent ie;
      if (e.type == SDL_CONTROLLERDEVICEADDED) {
        // A placeholder type: it is still PointerMove after OpenController if the pad could not be
        // opened, and then nothing is applied.
        ie.type = InputEvent::Type::PointerMove;
        OpenController(e.cdevice.which, ie);
        if (ie.type == InputEvent::Type::PadAdded) Apply(s, ie);
        continue;
      }
      // Closes the handle, then goes on to Translate so that the game gets its PadRemoved as well.
      if (e.type == SDL_CONTROLLERDEVICEREMOVED) CloseController(e.cdevice.which);
      if (!Translate(e, ie)) continue;
      // Button events carry a position: apply it first so clicks land where reported.
      if (ie.type == InputEvent::Type::ButtonDown || ie.type == InputEvent::Type::ButtonUp)
        Apply(s, {InputEvent::Type::PointerMove, 0, KeyCode::None, ie.position, 0.0f, 0});
      Apply(s, ie);
    }
  }
  if (script_) {
    // The buffer is reused between polls and ScriptedInput::Poll appends, so last frame's events
    // would fire again without this.
    scratch_.clear();
    script_->Poll(Time::unscaledTime(), scratch_);
    for (const InputEvent& e : scratch_) Apply(s, e);
  }
  // Counted last, so changes of the first poll are stamped 0, the number ScriptedInput gives its
  // own first poll.
  ++polls_;
}

}  // namespace engine
