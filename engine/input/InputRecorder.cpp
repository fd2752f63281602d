/*
 * Collects applied input changes and turns them into a JSON array of timeline events. Record drops
 * or clamps each change on the way in, so ToJson can write the stored list without checking it
 * again. The filter matters because ScriptedInput::Parse refuses a whole script over one bad
 * event, so a single stray value would cost the entire replay.
 */
#include "engine/input/InputRecorder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/KeyCode.h"

namespace engine {
namespace {

// The script's limits (see ScriptedInput.h).
constexpr float kRecordMaxCoordinate = 1.0e6f;
constexpr float kRecordMaxWheel = 1000.0f;
// The limits here must not exceed those in ScriptedInput.cpp, or Record would let through events
// that Parse refuses.
constexpr uint64_t kRecordMaxFrame = INT32_MAX;

}  // namespace

// Returns the index of `source` in `ids`, appending it when new. With ids {70, 12}, source 12
// gives 1, while source 55 is appended and gives 2. Entries are not removed, so an id that comes
// back keeps its number.
int64_t InputRecorder::Number(std::vector<int64_t>& ids, int64_t source) {
  auto it = std::find(ids.begin(), ids.end(), source);
  if (it != ids.end()) return it - ids.begin();
  ids.push_back(source);
  return static_cast<int64_t>(ids.size()) - 1;
}

void InputRecorder::Record(uint64_t poll, const InputEvent& e) {
  using T = InputEvent::Type;
  if (poll > kRecordMaxFrame) return;
  // Has to come before the clamps below, since std::clamp hands a NaN back unchanged.
  if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y) || !std::isfinite(e.wheel) ||
      !std::isfinite(e.value))
    return;
  // Would be written with the name "None", which Parse reports as an unknown key.
  if ((e.type == T::KeyDown || e.type == T::KeyUp) && e.key == KeyCode::None) return;
  if ((e.type == T::ButtonDown || e.type == T::ButtonUp) && (e.button < 0 || e.button >= InputState::kButtons))
    return;
  if ((e.type == T::PadButtonDown || e.type == T::PadButtonUp) && e.padButton >= PadButton::Count) return;
  if (e.type == T::PadAxisMotion && e.padAxis >= PadAxis::Count) return;
  Stamped s{poll, e};
  InputEvent& out = s.event;
  out.position = glm::clamp(out.position, glm::vec2(-kRecordMaxCoordinate), glm::vec2(kRecordMaxCoordinate));
  out.wheel = std::clamp(out.wheel, -kRecordMaxWheel, kRecordMaxWheel);
  // Triggers run from 0 to 1 and the other axes from -1 to 1: -0.2 is stored as 0 on a trigger but
  // kept on a stick.
  const bool trigger = out.padAxis == PadAxis::LeftTrigger || out.padAxis == PadAxis::RightTrigger;
  out.value = std::clamp(out.value, trigger ? 0.0f : -1.0f, 1.0f);
  if (e.type == T::TouchDown || e.type == T::TouchMove || e.type == T::TouchUp) out.finger = Number(fingers_, e.finger);
  // Relies on the enum's order: the types from PadAdded on must be exactly the ones about a pad.
  if (e.type >= T::PadAdded) out.pad = Number(pads_, e.pad);
  events_.push_back(s);
}

codec::Json InputRecorder::ToJson() const {
  using T = InputEvent::Type;
  codec::Json list = codec::Json::array();
  for (const Stamped& s : events_) {
    const InputEvent& e = s.event;
    codec::Json j = {{"frame", s.poll}};
    const auto at = [&] {
      // Through double, which holds every float exactly, so the replay reads back the same bits.
      j["x"] = static_cast<double>(e.position.x);
      j["y"] = static_cast<double>(e.position.y);
    };
    switch (e.type) {
      case T::PointerMove: j["type"] = "move", at(); break;
      // The position of a press is applied by a move before it, which is recorded on its own.
      case T::ButtonDown: j["type"] = "down", j["button"] = e.button; break;
      case T::ButtonUp: j["type"] = "up", j["button"] = e.button; break;
      case T::KeyDown: j["type"] = "keydown", j["key"] = std::string(KeyName(e.key)); break;
      case T::KeyUp: j["type"] = "keyup", j["key"] = std::string(KeyName(e.key)); break;
      case T::Wheel: j["type"] = "wheel", j["steps"] = static_cast<double>(e.wheel); break;
      case T::TouchDown: j["type"] = "touchdown", j["finger"] = e.finger, at(); break;
      case T::TouchMove: j["type"] = "touchmove", j["finger"] = e.finger, at(); break;
      case T::TouchUp: j["type"] = "touchup", j["finger"] = e.finger, at(); break;
      case T::PadAdded: j["type"] = "padadd", j["pad"] = e.pad; break;
      case T::PadRemoved: j["type"] = "padremove", j["pad"] = e.pad; break;
      case T::PadButtonDown: j["type"] = "paddown", j["pad"] = e.pad, j["padbutton"] = std::string(PadButtonName(e.padButton)); break;
      case T::PadButtonUp: j["type"] = "padup", j["pad"] = e.pad, j["padbutton"] = std::string(PadButtonName(e.padButton)); break;
      case T::PadAxisMotion:
        j["type"] = "padaxis", j["pad"] = e.pad, j["axis"] = std::string(PadAxisName(e.padAxis));
        j["value"] = static_cast<double>(e.value);
        break;
    }
    list.push_back(std::move(j));
  }
  return list;
}

}  // namespace engine
