#pragma once
// A curve from 0..1 progress to a value, through keys joined by cubic Hermite segments
// (the tangents give overshoot and settle). Keys are sorted by time; outside them the
// curve holds the end values.
#include <cstddef>
#include <vector>

namespace Quillon::Tween {

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {}

  float Evaluate(float t) const;
  const std::vector<CurveKey>& keys() const { return keys_; }

  static AnimationCurve Linear(float v0 = 0.0f, float v1 = 1.0f);
  // Pops past 1 and settles back: the menus' opening curve.
  static AnimationCurve PopIn();
  // Eases from 1 down to 0 for closing (progress runs 1 -> 0, so this maps p to p smoothly).
  static AnimationCurve EaseInOut();

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace Quillon::Tween
