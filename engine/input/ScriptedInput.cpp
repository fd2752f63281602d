#include "engine/input/ScriptedInput.h"
#include "engine/codec/FileRead.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {

void ScriptedInput::Insert(const Entry& e) {
  // Frames and times do not compare, so each keeps file order among its own kind and the
  // poll checks both kinds; a stable append is all that is needed.
  entries_.push_back(e);
}

void ScriptedInput::AddAtFrame(uint64_t frame, const InputEvent& e) { Insert({false, frame, 0.0, e}); }
void ScriptedInput::AddAtTime(double seconds, const InputEvent& e) { Insert({true, 0, seconds, e}); }

void ScriptedInput::Poll(double unscaledTime, std::vector<InputEvent>& out) {
  if (frame_ == 0) start_ = unscaledTime;
  const double t = unscaledTime - start_;
  // Entries are few; scanning the pending tail keeps mixed frame and time entries in file order.
  size_t firstPending = entries_.size();
  for (size_t i = next_; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.frame == UINT64_MAX) continue;
    const bool due = e.byTime ? t + 1e-9 >= e.time : frame_ >= e.frame;
    if (due) {
      out.push_back(e.event);
      e.frame = UINT64_MAX;  // fired
      e.byTime = false;
    } else if (firstPending == entries_.size()) {
      firstPending = i;
    }
  }
  next_ = firstPending;
  ++frame_;
}

bool ScriptedInput::LoadFile(const std::string& path, std::string& error) {
  auto text = codec::ReadFileText(path, codec::kMaxDataFileBytes);
  if (!text) {
    error = text.Error();
    return false;
  }
  return Parse(text.Value(), error);
}

bool ScriptedInput::Parse(std::string_view json, std::string& error) {
  using T = InputEvent::Type;
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
    error = "input script must be an object with an \"events\" array";
    return false;
  }
  std::vector<Entry> parsed;
  size_t index = 0;
  for (const auto& j : doc["events"]) {
    const std::string where = "event " + std::to_string(index++);
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
      error = where + ": needs a \"type\"";
      return false;
    }
    Entry entry;
    if (j.contains("time") && j["time"].is_number()) {
      entry.byTime = true;
      entry.time = j["time"].get<double>();
    } else if (j.contains("frame") && j["frame"].is_number_integer() && j["frame"].get<int64_t>() >= 0) {
      entry.frame = j["frame"].get<uint64_t>();
    } else {
      error = where + ": needs \"frame\" (a whole number from 0) or \"time\"";
      return false;
    }
    const std::string type = j["type"].get<std::string>();
    InputEvent& e = entry.event;
    const bool hasPos = j.contains("x") && j.contains("y") && j["x"].is_number() && j["y"].is_number();
    if (hasPos) e.position = glm::vec2(j["x"].get<float>(), j["y"].get<float>());
    e.button = j.value("button", 0);
    e.finger = j.value("finger", int64_t{0});
    if (type == "move") {
      e.type = T::PointerMove;
    } else if (type == "down" || type == "up") {
      if (hasPos) {
        Entry move = entry;
        move.event.type = T::PointerMove;
        parsed.push_back(move);
      }
      e.type = type == "down" ? T::ButtonDown : T::ButtonUp;
    } else if (type == "keydown" || type == "keyup") {
      e.type = type == "keydown" ? T::KeyDown : T::KeyUp;
      e.key = KeyFromName(j.value("key", std::string()));
      if (e.key == KeyCode::None) {
        error = where + ": unknown key \"" + j.value("key", std::string()) + "\"";
        return false;
      }
    } else if (type == "wheel") {
      e.type = T::Wheel;
      e.wheel = j.value("steps", 1.0f);
    } else if (type == "touchdown" || type == "touchmove" || type == "touchup") {
      e.type = type == "touchdown" ? T::TouchDown : type == "touchmove" ? T::TouchMove : T::TouchUp;
    } else {
      error = where + ": unknown type \"" + type + "\"";
      return false;
    }
    parsed.push_back(entry);
  }
  for (const Entry& e : parsed) Insert(e);
  return true;
}

}  // namespace engine
