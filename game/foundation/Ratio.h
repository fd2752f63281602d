#pragma once
// Fills and fall-offs that content can feed a zero maximum or a point past the edge: a hull
// with no shield, a blast that reaches an object lying outside its circle. Both answer a number
// in [0, 1], never NaN or a negative that would heal or pull.
#include <algorithm>

namespace Quillon::Utilities {

// value / maximum in [0, 1]; 0 when the maximum is 0 or less (or not a number).
inline float Ratio(float value, float maximum) {
  if (!(maximum > 0.0f)) return 0.0f;
  const float r = value / maximum;
  if (!(r > 0.0f)) return 0.0f;  // also NaN
  return std::min(r, 1.0f);
}

// 1 at the centre of a blast that reaches `reach`, falling linearly to 0 at its edge and
// staying 0 beyond; 0 everywhere for a blast that reaches nothing.
inline float BlastFalloff(float distance, float reach) {
  if (!(reach > 0.0f)) return 0.0f;
  return std::clamp(1.0f - distance / reach, 0.0f, 1.0f);
}

}  // namespace Quillon::Utilities
