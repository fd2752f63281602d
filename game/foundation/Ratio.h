#pragma once
// value ÷ maximum for bars and colour ramps, 0 when the maximum is not (yet) positive and
// clamped to [0, 1], so a maximum that content left at 0 never gives NaN or infinity.
#include <algorithm>
#include <cmath>

namespace Quillon::Utilities {

inline float SafeRatio(float value, float maximum) {
  if (!(maximum > 0.0f) || std::isnan(value)) return 0.0f;
  return std::clamp(value / maximum, 0.0f, 1.0f);
}

}  // namespace Quillon::Utilities
