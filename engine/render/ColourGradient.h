#pragma once
// A colour ramp over 0..1: keys at times in [0, 1], blended linearly between neighbours.
// Before the first key and after the last the end colours hold; an empty gradient is white.
// Out-of-range and NaN times are clamped (NaN reads as 0), so a bar or a health ratio that
// went wrong still gives a colour of the ramp.
#include <vector>

#include "engine/render/Colour.h"

namespace engine {

struct GradientKey {
  float time = 0.0f;
  Colour colour = colours::white;
};

class ColourGradient {
 public:
  ColourGradient() = default;
  // Keys are sorted by time; times are clamped into [0, 1].
  explicit ColourGradient(std::vector<GradientKey> keys);

  Colour Evaluate(float t) const;
  const std::vector<GradientKey>& keys() const { return keys_; }

  static ColourGradient Solid(Colour c) { return ColourGradient({{0.0f, c}}); }
  static ColourGradient Between(Colour from, Colour to) { return ColourGradient({{0.0f, from}, {1.0f, to}}); }

 private:
  std::vector<GradientKey> keys_;
};

}  // namespace engine
