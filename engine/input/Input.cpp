/*
 * Folds a stream of low-level input events into one per-frame state and answers game code's
 * questions from it. BeginFrame has to run before the frame's events go through Apply, or the
 * one-frame edges would be wiped before they are read. Held flags carry over between frames, while
 * down and up are set only when a held flag really changes. Touches can also drive the mouse by
 * feeding made-up mouse events back into Apply. Gamepad queries share AnyPad, which picks the
 * slots to look at, and the dead-zone functions shape raw axes at read time, so the stored values
 * stay raw.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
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
  // Packs the surviving touches to the front in place; out never passes i, so no unread entry is
  // overwritten. If slot 0 ended and slot 1 is still down, slot 1 moves to 0 and touchCount
  // becomes 1. touchSource has to move in step, as FindTouch pairs the two arrays by index.
  int out = 0;
  for (int i = 0; i < touchCount; ++i) {
    Touch t = touches[static_cast<size_t>(i)];
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) continue;
    // A finger that sends no event this frame stays Stationary with no delta; a TouchMove in Apply
    // changes that.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
    touchSource[static_cast<size_t>(out)] = touchSource[static_cast<size_t>(i)];
    touches[static_cast<size_t>(out++)] = t;
  }
  touchCount = out;
  for (GamepadState& p : pads) {
    p.down.reset();
    p.up.reset();
    // Taken before this frame's axis events arrive, so GetPadDirectionDown can compare the stick
    // with where it was.
    p.previousAxes = p.axes;
  }
}

// Skips unconnected slots because a removed pad leaves its source id behind.
int InputState::FindPad(int64_t source) const {
  for (int i = 0; i < kMaxPads; ++i)
    if (pads[static_cast<size_t>(i)].connected && pads[static_cast<size_t>(i)].source == source) return i;
  return -1;
}

// Passes over ended touches, which stay listed until the next BeginFrame, so a source id used
// again in the same frame starts a new touch.
int InputState::FindTouch(int64_t source) const {
  for (int i = 0; i < touchCount; ++i)
    if (touchSource[static_cast<size_t>(i)] == source && touches[static_cast<size_t>(i)].phase != TouchPhase::Ended)
      return i;
  return -1;
}

// Gives the lowest id not in the list: with 0 and 2 taken it returns 1. An ended touch keeps its
// id until BeginFrame drops it. The loop ends because the list is finite.
int InputState::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (int i = 0; i < touchCount; ++i) used |= touches[static_cast<size_t>(i)].fingerId == id;
    if (!used) return id;
  }
}

void InputState::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  // A negative button turns into a huge size_t, so the one upper-bound test below rejects it as
  // well.
  const auto button = static_cast<size_t>(e.button);
  switch (e.type) {
    case T::PointerMove:
      // Adds up over the frame: moves from x 10 to 13 and on to 18 give 3 + 5 = 8.
      mouseDelta += e.position - mousePosition;
      mousePosition = e.position;
      break;
    case T::ButtonDown:
      if (button >= buttonHeld.size()) break;
      // A repeated down event raises no second edge. A press and release within one frame leaves
      // both buttonDown and buttonUp set with buttonHeld false, so a quick click is not lost.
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
      // Auto-repeated key events find the key already held and so do not count as new presses.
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
      // Ignores a second down for a finger already tracked, and any finger beyond kMaxTouches. The
      // later moves and release of such an extra finger find no touch and are dropped too.
      if (FindTouch(e.finger) >= 0 || touchCount >= kMaxTouches) break;
      Touch t;
      t.fingerId = FreeFingerId();
      t.position = e.position;
      t.phase = TouchPhase::Began;
      touchSource[static_cast<size_t>(touchCount)] = e.finger;
      touches[static_cast<size_t>(touchCount++)] = t;
      if (firstTouchIsMouse && t.fingerId == 0) {
        // The move comes first so that the press is already seen at the finger's position. These
        // events take the mouse branches, so the recursion goes one level deep.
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
      // Began outlasts moves in the same frame, so readers still see the start of the touch;
      // position and delta are updated all the same.
      if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
      if (firstTouchIsMouse && t.fingerId == 0) Apply({T::PointerMove, 0, KeyCode::None, e.position, 0.0f, 0});
      break;
    }
    case T::TouchUp: {
      const int i = FindTouch(e.finger);
      if (i < 0) break;
      Touch& t = touches[static_cast<size_t>(i)];
      // The touch stays in the list for the rest of the frame so that readers can see it end. The
      // event's own position is not used; the last known one stands.
      t.phase = TouchPhase::Ended;
      if (firstTouchIsMouse && t.fingerId == 0) Apply({T::ButtonUp, 0, KeyCode::None, t.position, 0.0f, 0});
      break;
    }
    case T::PadAdded: {
      if (FindPad(e.pad) >= 0) break;
      for (GamepadState& p : pads)
        if (!p.connected) {
          // Starts the slot from rest, so no buttons or axes of the pad that had it before carry
          // over.
          p = {};
          p.connected = true;
          p.source = e.pad;
          break;
        }
      break;  // a fifth pad waits for a free slot: it is not read
    }
    case T::PadRemoved: {
      const int i = FindPad(e.pad);
      if (i < 0) break;
      GamepadState& p = pads[static_cast<size_t>(i)];
      // What was held is let go this frame, so nothing stays pressed on a pulled cable.
      p.up |= p.held;
      // Has to follow the line above, which copies the held buttons into up. GetPadButtonUp still
      // looks at the slot although it is no longer connected.
      p.held.reset();
      p.axes.fill(0.0f);
      p.connected = false;
      break;
    }
    case T::PadButtonDown:
    case T::PadButtonUp: {
      const int i = FindPad(e.pad);
      const auto b = static_cast<size_t>(e.padButton);
      if (i < 0 || b >= GamepadState::kButtons) break;
      GamepadState& p = pads[static_cast<size_t>(i)];
      if (e.type == T::PadButtonDown) {
        if (!p.held[b]) p.down[b] = true;
        p.held[b] = true;
      } else {
        if (p.held[b]) p.up[b] = true;
        p.held[b] = false;
      }
      break;
    }
    case T::PadAxisMotion: {
      const int i = FindPad(e.pad);
      const auto a = static_cast<size_t>(e.padAxis);
      // A NaN would pass through clamp unchanged and stay in the state, so non-finite values are
      // dropped and the old position is kept.
      if (i < 0 || a >= GamepadState::kAxes || !std::isfinite(e.value)) break;
      const bool trigger = e.padAxis == PadAxis::LeftTrigger || e.padAxis == PadAxis::RightTrigger;
      // Triggers have no negative side: -0.2 becomes 0 for a trigger but stays -0.2 for a stick.
      pads[static_cast<size_t>(i)].axes[a] = std::clamp(e.value, trigger ? 0.0f : -1.0f, 1.0f);
      break;
    }
  }
}

// Compares what the readers report. Source ids, touchSupported, firstTouchIsMouse and previousAxes
// take no part, and touches count only up to touchCount, since the slots beyond may hold
// leftovers.
bool InputState::operator==(const InputState& o) const {
  if (buttonHeld != o.buttonHeld || buttonDown != o.buttonDown || buttonUp != o.buttonUp ||
      mousePosition != o.mousePosition || mouseDelta != o.mouseDelta || scroll != o.scroll || keyHeld != o.keyHeld ||
      keyDown != o.keyDown || keyUp != o.keyUp || touchCount != o.touchCount)
    return false;
  for (size_t i = 0; i < pads.size(); ++i) {
    const GamepadState& a = pads[i];
    const GamepadState& b = o.pads[i];
    if (a.connected != b.connected || a.held != b.held || a.down != b.down || a.up != b.up || a.axes != b.axes)
      return false;
  }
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
  // The default touch has finger id 0 and phase Began, so it looks like a real one; check
  // touchCount() first.
  if (i < 0 || i >= state_.touchCount) return {};
  return state_.touches[static_cast<size_t>(i)];
}

float Input::GetAxis(std::string_view name) {
  auto key = [](KeyCode k) { return state_.keyHeld[static_cast<size_t>(k)] ? 1.0f : 0.0f; };
  if (name == "Mouse ScrollWheel") return state_.scroll.y * 0.1f;
  if (name == "Mouse X") return state_.mouseDelta.x * 0.1f;
  if (name == "Mouse Y") return state_.mouseDelta.y * 0.1f;
  // Opposite keys cancel out, and the clamp keeps RightArrow and D together at 1 instead of 2.
  if (name == "Horizontal")
    return glm::clamp(key(KeyCode::RightArrow) + key(KeyCode::D) - key(KeyCode::LeftArrow) - key(KeyCode::A), -1.0f, 1.0f);
  if (name == "Vertical")
    return glm::clamp(key(KeyCode::UpArrow) + key(KeyCode::W) - key(KeyCode::DownArrow) - key(KeyCode::S), -1.0f, 1.0f);
  // Lasts for the whole process, so a name polled every frame is logged once. std::less<> lets
  // find take the string_view without building a string.
  static std::set<std::string, std::less<>> warned;
  if (warned.find(name) == warned.end()) {
    warned.emplace(name);
    Log::Warn("Input::GetAxis: no axis named '{}'", name);
  }
  return 0.0f;
}

namespace {

constexpr std::string_view kPadButtonNames[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick",
                                                "RightStick", "LeftShoulder", "RightShoulder", "DPadUp",
                                                "DPadDown", "DPadLeft", "DPadRight"};
constexpr std::string_view kPadAxisNames[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
// The names are indexed by enumerator value, so they must keep the enum's order; these asserts
// check only the number of entries.
static_assert(std::size(kPadButtonNames) == static_cast<size_t>(PadButton::Count));
static_assert(std::size(kPadAxisNames) == static_cast<size_t>(PadAxis::Count));

// `removedToo`: a pad unplugged this frame still reports the buttons it let go.
template <class F>
bool AnyPad(int pad, F&& test, bool removedToo = false) {
  const auto& pads = Input::state().pads;
  // A slot out of range gives false without calling test. With kAnyPad the search stops at the
  // first pad for which test returns true, so a test that has to see each pad must return false.
  if (pad != Input::kAnyPad)
    return pad >= 0 && pad < InputState::kMaxPads &&
           (removedToo || pads[static_cast<size_t>(pad)].connected) && test(pads[static_cast<size_t>(pad)]);
  for (const GamepadState& p : pads)
    if ((removedToo || p.connected) && test(p)) return true;
  return false;
}

glm::vec2 StickOf(const GamepadState& p, PadStick s, bool previous) {
  const auto& a = previous ? p.previousAxes : p.axes;
  const size_t x = s == PadStick::Left ? size_t(PadAxis::LeftX) : size_t(PadAxis::RightX);
  // Relies on each stick's Y directly following its X in PadAxis.
  return {a[x], a[x + 1]};
}

// Indexed by PadDirection, so the order is Left, Up, Right, Down and not that of PadButton.
constexpr PadButton kDPad[] = {PadButton::DPadLeft, PadButton::DPadUp, PadButton::DPadRight, PadButton::DPadDown};

// Picks at most one direction, from the raw stick and whatever the dead zone is set to. (0.6,
// -0.8) reads as Down only; on an exact diagonal such as (0.7, 0.7) the horizontal axis wins. A
// stick at exactly half way does not count yet.
bool StickDirection(const GamepadState& p, PadDirection d, bool previous) {
  const glm::vec2 v = StickOf(p, PadStick::Left, previous);
  constexpr float kHalf = 0.5f;
  const bool horizontal = std::fabs(v.x) >= std::fabs(v.y);
  switch (d) {
    case PadDirection::Left: return horizontal && v.x < -kHalf;
    case PadDirection::Right: return horizontal && v.x > kHalf;
    case PadDirection::Up: return !horizontal && v.y > kHalf;
    case PadDirection::Down: return !horizontal && v.y < -kHalf;
  }
  return false;
}

}  // namespace

std::string_view PadButtonName(PadButton b) {
  // Count and anything above it give an empty name.
  return static_cast<size_t>(b) < std::size(kPadButtonNames) ? kPadButtonNames[static_cast<size_t>(b)] : "";
}
PadButton PadButtonFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kPadButtonNames); ++i)
    if (kPadButtonNames[i] == name) return static_cast<PadButton>(i);
  return PadButton::Count;
}
std::string_view PadAxisName(PadAxis a) {
  return static_cast<size_t>(a) < std::size(kPadAxisNames) ? kPadAxisNames[static_cast<size_t>(a)] : "";
}
PadAxis PadAxisFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kPadAxisNames); ++i)
    if (kPadAxisNames[i] == name) return static_cast<PadAxis>(i);
  return PadAxis::Count;
}

int Input::padCount() {
  int n = 0;
  for (const GamepadState& p : state_.pads) n += p.connected ? 1 : 0;
  return n;
}

// b must be below PadButton::Count, since the bitset's operator[] does no range check; a failed
// PadButtonFromName returns Count.
bool Input::GetPadButton(PadButton b, int pad) {
  return AnyPad(pad, [&](const GamepadState& p) { return p.held[static_cast<size_t>(b)]; });
}
bool Input::GetPadButtonDown(PadButton b, int pad) {
  return AnyPad(pad, [&](const GamepadState& p) { return p.down[static_cast<size_t>(b)]; });
}
bool Input::GetPadButtonUp(PadButton b, int pad) {
  return AnyPad(pad, [&](const GamepadState& p) { return p.up[static_cast<size_t>(b)]; }, true);
}

// Scales the length and keeps the direction. With a dead zone of 0.24, (0.62, 0) gives (0.62 -
// 0.24) / 0.76 = 0.5, so output grows from 0 at the edge with no jump.
glm::vec2 Input::ApplyStickDeadZone(glm::vec2 raw, float deadZone) {
  const float len = glm::length(raw);
  // Written as a negation so that a NaN length also reads as rest. With a dead zone of 0 it
  // catches a centred stick before the division by len.
  if (!(len > deadZone) || !std::isfinite(len)) return glm::vec2(0.0f);
  // The cap of 0.99 keeps the divisor below from reaching zero.
  const float dz = std::clamp(deadZone, 0.0f, 0.99f);
  // A corner reading such as (1, 1) has length 1.41; the min brings it down to 1.
  return raw * (std::min(1.0f, (len - dz) / (1.0f - dz)) / len);
}

// The one-axis form of the same rule: with a dead zone of 0.12, 0.56 gives 0.44 / 0.88 = 0.5.
float Input::ApplyTriggerDeadZone(float raw, float deadZone) {
  if (!(raw > deadZone)) return 0.0f;
  const float dz = std::clamp(deadZone, 0.0f, 0.99f);
  return std::min(1.0f, (raw - dz) / (1.0f - dz));
}

glm::vec2 Input::GetPadStick(PadStick stick, int pad) {
  glm::vec2 best(0.0f);
  AnyPad(pad, [&](const GamepadState& p) {
    const glm::vec2 v = ApplyStickDeadZone(StickOf(p, stick, false), stickDeadZone);
    if (glm::dot(v, v) > glm::dot(best, best)) best = v;
    // Returning false makes AnyPad go on through all the connected pads, so best ends up as the
    // strongest. The dead zone is applied before comparing, so a drifting stick on an idle pad
    // counts as zero.
    return false;
  });
  return best;
}

float Input::GetPadTrigger(PadTrigger trigger, int pad) {
  const size_t a = trigger == PadTrigger::Left ? size_t(PadAxis::LeftTrigger) : size_t(PadAxis::RightTrigger);
  float best = 0.0f;
  AnyPad(pad, [&](const GamepadState& p) {
    best = std::max(best, ApplyTriggerDeadZone(p.axes[a], triggerDeadZone));
    // False again keeps the search going, so the hardest pull among the pads wins.
    return false;
  });
  return best;
}

bool Input::GetPadDirection(PadDirection d, int pad) {
  return AnyPad(pad, [&](const GamepadState& p) {
    return p.held[static_cast<size_t>(kDPad[static_cast<size_t>(d)])] || StickDirection(p, d, false);
  });
}

bool Input::GetPadDirectionDown(PadDirection d, int pad) {
  // A d-pad tap shorter than a frame still counts.
  return AnyPad(pad, [&](const GamepadState& p) {
    // Each pad is compared with its own last frame, so a direction held on one pad does not hide a
    // fresh push on another. Rolling the stick from Right to Up without letting go counts as a new
    // Up.
    return p.down[static_cast<size_t>(kDPad[static_cast<size_t>(d)])] ||
           (StickDirection(p, d, false) && !StickDirection(p, d, true));
  });
}

}  // namespace engine
