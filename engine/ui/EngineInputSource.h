#pragma once
// Feeds the event system from the engine's input state. On phones the first touch also
// drives mouse button 0; while touches are down the mouse is ignored so a tap is not
// handled twice.
#include "engine/ui/UiInput.h"

namespace engine::ui {

class EngineInputSource final : public UiInputSource {
 public:
  void Read(UiInputState& state) override;
  static EngineInputSource& Shared();
};

}  // namespace engine::ui
