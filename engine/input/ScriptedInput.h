#pragma once
// A timeline of input for tests, demos and benchmarks, fed through the same state machine as
// SDL events so that game code cannot tell the two apart.
//
// JSON form:
//   { "events": [
//       { "frame": 0,   "type": "move",      "x": 640, "y": 360 },
//       { "frame": 1,   "type": "down",      "button": 0 },          // 0 left, 1 right, 2 middle
//       { "time": 0.5,  "type": "up",        "button": 0, "x": 700, "y": 360 },
//       { "frame": 2,   "type": "keydown",   "key": "Space" },        // KeyCode names
//       { "frame": 3,   "type": "keyup",     "key": "Space" },
//       { "frame": 4,   "type": "wheel",     "steps": -1 },           // + away from the player
//       { "frame": 5,   "type": "touchdown", "finger": 0, "x": 100, "y": 100 },
//       { "frame": 6,   "type": "touchmove", "finger": 0, "x": 120, "y": 100 },
//       { "frame": 7,   "type": "touchup",   "finger": 0 },
//       { "frame": 8,   "type": "padadd",    "pad": 0 },               // a gamepad plugged in
//       { "frame": 9,   "type": "paddown",   "pad": 0, "padbutton": "A" },  // PadButton names
//       { "frame": 10,  "type": "padup",     "pad": 0, "padbutton": "A" },
//       { "frame": 11,  "type": "padaxis",   "pad": 0, "axis": "LeftX", "value": 0.8 },  // y up
//       { "frame": 12,  "type": "padremove", "pad": 0 } ] }
// Positions are screen pixels from the bottom-left. "frame" counts polls from the first one
// (0); "time" is seconds of unscaled game time since the first poll, fired on the first frame
// that reaches it. Events of one frame apply in file order; "x"/"y" on down/up move first.
// Every member is checked for its type and range ("frame" up to 2^31 - 1, "button" 0 to 2,
// coordinates within a million pixels, "value" -1 to 1, and 0 to 1 on triggers); a member the
// format does not name is an error. "pad" defaults to 0. A
// `null` in the array is another reader's event, blanked by the file's owner, and skipped.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class ScriptedInput {
 public:
  // False with `error` set on malformed JSON or any bad event: one line per event, naming its
  // index and every problem found; then no event of the script is taken.
  bool Parse(std::string_view json, std::string& error);
  bool LoadFile(const std::string& path, std::string& error);

  void AddAtFrame(uint64_t frame, const InputEvent& e);
  void AddAtTime(double seconds, const InputEvent& e);

  // Appends the events due at this poll (one poll per frame) and advances.
  void Poll(double unscaledTime, std::vector<InputEvent>& out);
  bool finished() const { return next_ >= entries_.size(); }
  uint64_t framesPolled() const { return frame_; }

 private:
  struct Entry {
    bool byTime = false;
    uint64_t frame = 0;
    double time = 0.0;
    InputEvent event;
  };
  std::vector<Entry> entries_;  // kept in the order they are due
  size_t next_ = 0;
  uint64_t frame_ = 0;
  double start_ = 0.0;
  void Insert(const Entry& e);
};

}  // namespace engine
