#pragma once
// The player's wish for less movement on screen ("ReducedMotion" = 1): no camera shake and no
// strike flash. Read when the effect happens, so a change applies at once.
#include <string_view>

#include "engine/platform/Preferences.h"

namespace Quillon::Core {

inline constexpr std::string_view kReducedMotionKey = "ReducedMotion";

inline bool ReducedMotion() { return engine::Preferences::Shared().GetInt(kReducedMotionKey, 0) == 1; }

}  // namespace Quillon::Core
