/*
 * Holds a timeline of input events and hands out the ones due at each poll. Parse checks a whole
 * JSON script into a local list and appends it to the timeline only when every event is good;
 * AddAtFrame and AddAtTime append directly, without checks. Poll must be called once per frame,
 * since its own call count is the clock for frame entries, and its first call sets the zero point
 * for timed ones.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/codec/FileRead.h"

namespace engine {

void ScriptedInput::Insert(const Entry& e) {
  // Frames and times do not compare, so each keeps file order among its own kind and the
  // poll checks both kinds; a stable append is all that is needed.
  entries_.push_back(e);
}

void ScriptedInput::AddAtFrame(uint64_t frame, const InputEvent& e) { Insert({false, frame, 0.0, e}); }
void ScriptedInput::AddAtTime(double seconds, const InputEvent& e) { Insert({true, 0, seconds, e}); }

// Fires due entries in the order they were added, even if they were due at different moments. With
// entries at frames 5, 2 and 7, poll 2 fires the second and `next_` stays at 0; poll 5 fires the
// first and `next_` moves to 2, past both.
void ScriptedInput::Poll(double unscaledTime, std::vector<InputEvent>& out) {
  // Taken at the first poll rather than at loading, so time spent before the game runs does not
  // count.
  if (frame_ == 0) start_ = unscaledTime;
  const double t = unscaledTime - start_;
  // Entries are few; scanning the pending tail keeps mixed frame and time entries in file order.
  size_t firstPending = entries_.size();
  for (size_t i = next_; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    // Already fired but still behind a pending entry. This value is thus reserved: an entry added
    // for frame UINT64_MAX would never fire.
    if (e.frame == UINT64_MAX) continue;
    // The small tolerance lets a time that rounding left just short of due fire now instead of a
    // frame later. An entry added after its frame has passed fires at the next poll.
    const bool due = e.byTime ? t + 1e-9 >= e.time : frame_ >= e.frame;
    if (due) {
      out.push_back(e.event);
      e.frame = UINT64_MAX;  // fired
      e.byTime = false;
    } else if (firstPending == entries_.size()) {
      firstPending = i;
    }
  }
  // Everything before this index has fired. It equals the entry count once nothing is pending,
  // which is what finished() tests.
  next_ = firstPending;
  ++frame_;
}

// Reads at most kMaxDataFileBytes; a read failure passes its own message on in `error`, and
// nothing is added.
bool ScriptedInput::LoadFile(const std::string& path, std::string& error) {
  auto text = codec::ReadFileText(path, codec::kMaxDataFileBytes);
  if (!text) {
    error = text.Error();
    return false;
  }
  return Parse(text.Value(), error);
}

namespace {

using Json = nlohmann::json;

// Reads one event's members, collecting every problem instead of stopping at the first.
class EventReader {
 public:
  // Keeps references to both arguments, so it must not outlive the event or the problem list.
  EventReader(const Json& event, std::vector<std::string>& problems) : event_(event), problems_(problems) {}

  bool Has(const char* key) const { return event_.contains(key); }
  void Problem(std::string text) { problems_.push_back(std::move(text)); }

  // A whole number in [lo, hi]; `fallback` when absent.
  int64_t Integer(const char* key, int64_t lo, int64_t hi, int64_t fallback) {
    auto it = event_.find(key);
    if (it == event_.end()) return fallback;
    // Unsigned values above the signed range and floats are both refused, never wrapped or cut.
    if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX)) ||
        it->get<int64_t>() < lo || it->get<int64_t>() > hi) {
      Problem("\"" + std::string(key) + "\" must be a whole number from " + std::to_string(lo) + " to " +
              std::to_string(hi));
      // Lets the remaining members be checked too; the noted problem already keeps this event out
      // of the timeline.
      return fallback;
    }
    return it->get<int64_t>();
  }
  // A finite number in [lo, hi]; `fallback` when absent.
  double Number(const char* key, double lo, double hi, double fallback) {
    auto it = event_.find(key);
    if (it == event_.end()) return fallback;
    // A value of the wrong type becomes NaN, so the one range test below refuses it as well.
    const double v = it->is_number() ? it->get<double>() : std::nan("");
    if (!(v >= lo && v <= hi)) {  // NaN fails too
      Problem("\"" + std::string(key) + "\" must be a number from " + Short(lo) + " to " + Short(hi));
      return fallback;
    }
    return v;
  }
  // Gives an empty string both for an absent member and for one of the wrong type; only the second
  // is noted as a problem, so callers report absence themselves.
  std::string String(const char* key) {
    auto it = event_.find(key);
    if (it == event_.end()) return {};
    if (!it->is_string()) {
      Problem("\"" + std::string(key) + "\" must be a string");
      return {};
    }
    return it->get<std::string>();
  }

 private:
  // Keeps limits short in messages: a million prints as 1e+06, where std::to_string would add six
  // decimals.
  static std::string Short(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
  const Json& event_;
  std::vector<std::string>& problems_;
};

// Far beyond any run, and small enough for every frame counter the game keeps.
constexpr int64_t kMaxFrame = INT32_MAX;
constexpr double kMaxTime = 1.0e7;          // seconds, about four months
constexpr double kMaxCoordinate = 1.0e6;    // screen pixels
constexpr double kMaxWheelSteps = 1000.0;
constexpr int64_t kMaxFingerId = INT32_MAX;

// A member newly read by Parse has to be listed here too, or each event using it is refused as
// having an unknown member.
constexpr const char* kMembers[] = {"frame", "time", "type", "x", "y", "button", "finger", "key", "steps",
                                    "pad", "padbutton", "axis", "value"};
constexpr int64_t kMaxPadId = INT32_MAX;

}  // namespace

bool ScriptedInput::Parse(std::string_view json, std::string& error) {
  using T = InputEvent::Type;
  // With exceptions turned off, malformed text gives a discarded value, which the next line tests
  // first.
  Json doc = Json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
    error = "input script must be an object with an \"events\" array";
    return false;
  }
  // Stays local until the whole script has passed, so a failed Parse leaves the existing timeline
  // as it was.
  std::vector<Entry> parsed;
  std::vector<std::string> report;  // one line per bad event
  std::vector<std::string> problems;
  const Json& events = doc["events"];
  for (size_t index = 0; index < events.size(); ++index) {
    const Json& j = events[index];
    // Another reader's event, blanked by whoever shares the file with us.
    if (j.is_null()) continue;
    problems.clear();
    // Joins this event's problems into one line, such as: event 3: needs a "type"; give both "x"
    // and "y". The index counts null entries too, so it matches the position in the file.
    const auto finish = [&] {
      std::string line = "event " + std::to_string(index) + ":";
      for (size_t k = 0; k < problems.size(); ++k) line += (k ? "; " : " ") + problems[k];
      report.push_back(std::move(line));
    };
    if (!j.is_object()) {
      problems.push_back("must be an object");
      finish();
      continue;
    }
    EventReader r(j, problems);
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
      if (std::find_if(std::begin(kMembers), std::end(kMembers), [&](const char* m) { return key == m; }) ==
          std::end(kMembers))
        r.Problem("unknown member \"" + key + "\"");
    }

    Entry entry;
    const std::string type = r.String("type");
    if (!r.Has("type")) r.Problem("needs a \"type\"");
    if (r.Has("time") && r.Has("frame")) {
      r.Problem("give \"frame\" or \"time\", not both");
    } else if (r.Has("time")) {
      entry.byTime = true;
      entry.time = r.Number("time", 0.0, kMaxTime, 0.0);
    } else if (r.Has("frame")) {
      entry.frame = static_cast<uint64_t>(r.Integer("frame", 0, kMaxFrame, 0));
    } else {
      r.Problem("needs \"frame\" (a whole number from 0) or \"time\"");
    }
    InputEvent& e = entry.event;
    const bool hasPos = r.Has("x") || r.Has("y");
    if (hasPos && !(r.Has("x") && r.Has("y"))) r.Problem("give both \"x\" and \"y\"");
    // Position, button, finger and pad are read whatever the type is, so a bad value is reported
    // even where the type makes no use of it.
    e.position = glm::vec2(static_cast<float>(r.Number("x", -kMaxCoordinate, kMaxCoordinate, 0.0)),
                           static_cast<float>(r.Number("y", -kMaxCoordinate, kMaxCoordinate, 0.0)));
    e.button = static_cast<int>(r.Integer("button", 0, InputState::kButtons - 1, 0));
    e.finger = r.Integer("finger", 0, kMaxFingerId, 0);
    bool pointerMoveFirst = false;
    if (type == "move") {
      e.type = T::PointerMove;
    } else if (type == "down" || type == "up") {
      // A press or release without coordinates happens wherever the pointer already is.
      pointerMoveFirst = hasPos;
      e.type = type == "down" ? T::ButtonDown : T::ButtonUp;
    } else if (type == "keydown" || type == "keyup") {
      e.type = type == "keydown" ? T::KeyDown : T::KeyUp;
      const std::string key = r.String("key");
      e.key = KeyFromName(key);
      // A missing "key" and the literal name "None" end here as well, since both look up as
      // KeyCode::None.
      if (e.key == KeyCode::None) r.Problem("unknown key \"" + key + "\"");
    } else if (type == "wheel") {
      e.type = T::Wheel;
      // A wheel event without "steps" counts as one step of +1.
      e.wheel = static_cast<float>(r.Number("steps", -kMaxWheelSteps, kMaxWheelSteps, 1.0));
    } else if (type == "touchdown" || type == "touchmove" || type == "touchup") {
      e.type = type == "touchdown" ? T::TouchDown : type == "touchmove" ? T::TouchMove : T::TouchUp;
    } else if (type == "padadd" || type == "padremove") {
      e.type = type == "padadd" ? T::PadAdded : T::PadRemoved;
    } else if (type == "paddown" || type == "padup") {
      e.type = type == "paddown" ? T::PadButtonDown : T::PadButtonUp;
      const std::string name = r.String("padbutton");
      e.padButton = PadButtonFromName(name);
      if (e.padButton == PadButton::Count) r.Problem("unknown pad button \"" + name + "\"");
    } else if (type == "padaxis") {
      e.type = T::PadAxisMotion;
      const std::string name = r.String("axis");
      e.padAxis = PadAxisFromName(name);
      if (e.padAxis == PadAxis::Count) r.Problem("unknown pad axis \"" + name + "\"");
      // The range depends on the axis: -0.2 is accepted for LeftX but refused for LeftTrigger. An
      // unknown axis is checked against the wider range.
      const bool trigger = e.padAxis == PadAxis::LeftTrigger || e.padAxis == PadAxis::RightTrigger;
      if (!r.Has("value")) r.Problem("needs a \"value\"");
      e.value = static_cast<float>(r.Number("value", trigger ? 0.0 : -1.0, 1.0, 0.0));
    } else if (!type.empty()) {
      r.Problem("unknown type \"" + type + "\"");
    }
    e.pad = r.Integer("pad", 0, kMaxPadId, 0);
    if (!problems.empty()) {
      finish();
      continue;
    }
    if (pointerMoveFirst) {
      // The copy has the same frame or time and goes in just ahead, so Poll hands out the move and
      // then the press in one call.
      Entry move = entry;
      move.event.type = T::PointerMove;
      parsed.push_back(move);
    }
    parsed.push_back(entry);
  }
  if (!report.empty()) {
    // Nothing of a script with a bad event runs: a half-played script reports on the wrong thing.
    error.clear();
    for (size_t k = 0; k < report.size(); ++k) error += (k ? "\n" : "") + report[k];
    return false;
  }
  // Appends after entries already there, so several scripts can share one timeline.
  for (const Entry& e : parsed) Insert(e);
  return true;
}

}  // namespace engine
