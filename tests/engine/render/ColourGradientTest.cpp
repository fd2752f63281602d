#include <gtest/gtest.h>

#include <limits>

#include "engine/render/ColourGradient.h"

namespace {

using engine::ColourGradient;
using engine::Colour;

void ExpectColour(Colour got, Colour want) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << "channel " << i;
}

TEST(ColourGradient, BlendsBetweenKeysAndHoldsTheEnds) {
  const Colour red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 0.5f};
  // Given out of order: the constructor sorts.
  const ColourGradient g({{1.0f, blue}, {0.25f, red}, {0.75f, green}});
  struct Case {
    float t;
    Colour want;
  } cases[] = {
      {0.0f, red},                         // before the first key
      {0.25f, red},
      {0.5f, {0.5f, 0.5f, 0, 1}},          // halfway red -> green
      {0.875f, {0, 0.5f, 0.5f, 0.75f}},    // halfway green -> blue, alpha too
      {1.0f, blue},
      {3.0f, blue},                        // clamped
      {-2.0f, red},
      {std::numeric_limits<float>::quiet_NaN(), red},
      {std::numeric_limits<float>::infinity(), blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    ExpectColour(g.Evaluate(c.t), c.want);
  }
}

TEST(ColourGradient, EmptyIsWhiteOneKeyIsSolidAndEqualTimesStep) {
  ExpectColour(ColourGradient().Evaluate(0.3f), engine::colours::white);
  ExpectColour(ColourGradient::Solid({0.2f, 0.3f, 0.4f, 1}).Evaluate(0.9f), {0.2f, 0.3f, 0.4f, 1});
  const ColourGradient step({{0.5f, {0, 0, 0, 1}}, {0.5f, {1, 1, 1, 1}}});
  ExpectColour(step.Evaluate(0.49f), {0, 0, 0, 1});
  ExpectColour(step.Evaluate(0.51f), {1, 1, 1, 1});
  // Keys outside 0..1 are pulled in, so the ends still meet them.
  const ColourGradient wide({{-1.0f, {0, 0, 0, 1}}, {2.0f, {1, 1, 1, 1}}});
  ExpectColour(wide.Evaluate(0.5f), {0.5f, 0.5f, 0.5f, 1});
}

}  // namespace
