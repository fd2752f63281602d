#pragma once
// Keeps every input change the input system applies, stamped with its poll, and writes them
// back as ScriptedInput events: playing the result feeds the game the same changes on the same
// frames. Only what ScriptedInput accepts is written: finger and pad ids become small numbers
// in order of first use (the game only tells them apart), coordinates, wheel steps and axis
// values are kept within the script's ranges, and a change with a number that is not finite is
// left out.
#include <cstdint>
#include <vector>

#include "engine/codec/Json.h"
#include "engine/input/Input.h"

namespace engine {

class InputRecorder {
 public:
  InputRecorder() { events_.reserve(4096); }

  void Record(uint64_t poll, const InputEvent& e);
  size_t size() const { return events_.size(); }
  // The events as a JSON array in ScriptedInput's format, in the order they were applied.
  codec::Json ToJson() const;

 private:
  struct Stamped {
    uint64_t poll;
    InputEvent event;
  };
  std::vector<Stamped> events_;
  std::vector<int64_t> fingers_, pads_;  // source ids by the number written for them
  int64_t Number(std::vector<int64_t>& ids, int64_t source);
};

}  // namespace engine
