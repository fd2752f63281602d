#pragma once
// The scenario change as an event every subsystem can hear: raised by the game scene controller
// at the start of each change, before anything of the old scenario is destroyed. Things that
// outlive their scenario (a blast's borrowed sound, loose pieces) let go of it here.
#include "engine/core/Core.h"

namespace Quillon::Utilities {

struct ScenarioEvents {
  static inline engine::Event<> onSceneChangedE;
};

}  // namespace Quillon::Utilities
