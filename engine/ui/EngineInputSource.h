#pragma once
// Feeds the event system from the engine's input state (mouse, touches, navigation keys, and
// the gamepad's d-pad, left stick, A and B).
#include "engine/ui/UiInput.h"

namespace engine::ui {

class EngineInputSource final : public UiInputSource {
 public:
  void Read(UiInputState& state) override;
  static EngineInputSource& Shared();
};

}  // namespace engine::ui
