#include "engine/render/ColourGradient.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float Clamp01(float t) { return std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f); }
}  // namespace

ColourGradient::ColourGradient(std::vector<GradientKey> keys) : keys_(std::move(keys)) {
  for (GradientKey& k : keys_) k.time = Clamp01(k.time);
  // Stable, so two keys at one time make a hard step in the order they were given.
  std::stable_sort(keys_.begin(), keys_.end(), [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
}

Colour ColourGradient::Evaluate(float t) const {
  if (keys_.empty()) return colours::white;
  t = Clamp01(t);
  if (t <= keys_.front().time) return keys_.front().colour;
  if (t >= keys_.back().time) return keys_.back().colour;
  // The first key after t; keys are few, so a linear walk beats a search.
  size_t i = 1;
  while (keys_[i].time < t) ++i;
  const GradientKey& a = keys_[i - 1];
  const GradientKey& b = keys_[i];
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.colour;
  const float f = (t - a.time) / span;
  return a.colour + (b.colour - a.colour) * f;
}

}  // namespace engine
