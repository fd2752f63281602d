#pragma once
// Writes Input's state once per frame, in the poll-input phase, from SDL's event queue
// and/or a ScriptedInput timeline. SDL events that are not input (quit, window changes)
// are passed to `onSdlEvent` for the window and application. Game controllers are opened
// when SDL reports them added (at start for those already plugged in) and closed on removal.
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInput.h"

union SDL_Event;

namespace engine {

class InputSystem final : public EngineSystem {
 public:
  // `readSdl` false: only the script (headless runs, tests without SDL).
  explicit InputSystem(bool readSdl = true);
  ~InputSystem() override;

  void SetScript(std::unique_ptr<ScriptedInput> script) { script_ = std::move(script); }
  ScriptedInput* script() const { return script_.get(); }
  void SetReadSdl(bool on) { readSdl_ = on; }
  // From the next poll on, every input change applied (from SDL or the script) is also kept,
  // stamped with its poll counted from the first one, for writing as a replay.
  void StartRecording() { recorder_ = std::make_unique<InputRecorder>(); }
  const InputRecorder* recorder() const { return recorder_.get(); }

  // SDL reports points from the top-left; the game wants pixels from the bottom-left.
  void SetWindowSize(glm::ivec2 points, glm::ivec2 pixels) { windowPoints_ = points, windowPixels_ = pixels; }

  std::function<void(const SDL_Event&)> onSdlEvent;

  void PollInput() override;

  // One SDL event as the game's input change; false for events that are not input. A
  // controller's arrival is only translated; opening it is PollInput's business.
  bool Translate(const SDL_Event& e, InputEvent& out) const;

 private:
  std::unique_ptr<ScriptedInput> script_;
  std::unique_ptr<InputRecorder> recorder_;
  uint64_t polls_ = 0;
  std::vector<InputEvent> scratch_;
  glm::ivec2 windowPoints_{1280, 720};
  glm::ivec2 windowPixels_{1280, 720};
  bool readSdl_ = true;
  bool touchChecked_ = false;
  bool padsInitialised_ = false;
  // Controllers this system opened, by SDL instance id.
  std::vector<std::pair<int64_t, void*>> controllers_;

  void OpenController(int deviceIndex, InputEvent& out);
  void Apply(InputState& s, const InputEvent& e);
  void CloseController(int64_t instanceId);
};

}  // namespace engine
