/*
 * Finds the two neighbouring keys around a time and blends their values and tangents with cubic
 * Hermite weights. The factories build key lists for the same evaluation. Keys must already be in
 * time order, as nothing here sorts them.
 */
#include "game/foundation/AnimationCurve.h"

namespace Quillon::Tween {

float AnimationCurve::Evaluate(float t) const {
  // Without keys the curve is the identity, so progress comes back unchanged.
  if (keys_.empty()) return t;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  std::size_t i = 1;
  while (i < keys_.size() && keys_[i].time < t) ++i;
  const CurveKey& a = keys_[i - 1];
  const CurveKey& b = keys_[i];
  const float dt = b.time - a.time;
  if (dt <= 0.0f) return b.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the segment. Linear(2, 5) at 0.5
  // gives 1 + 0.375 + 2.5 - 0.375 = 3.5.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float v0, float v1) {
  return AnimationCurve({{0.0f, v0, v1 - v0, v1 - v0}, {1.0f, v1, v1 - v0, v1 - v0}});
}

AnimationCurve AnimationCurve::PopIn() {
  return AnimationCurve({{0.0f, 0.0f, 0.0f, 2.6f}, {0.7f, 1.12f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut() {
  return AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

}  // namespace Quillon::Tween
