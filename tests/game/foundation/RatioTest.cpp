#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/foundation/Ratio.h"

namespace {

using Quillon::Utilities::BlastFalloff;
using Quillon::Utilities::Ratio;

TEST(Ratio, ZeroSafeAndClamped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float value, maximum, expected;
  } cases[] = {
      {5, 10, 0.5f}, {10, 10, 1.0f}, {15, 10, 1.0f},  // an overcharged shield still fills the bar once
      {-3, 10, 0.0f},                                 // a hull below 0 in the frame it dies
      {5, 0, 0.0f},  {0, 0, 0.0f},   {5, -1, 0.0f},   // an unshielded hull
      {nan, 10, 0.0f}, {5, nan, 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(Ratio(c.value, c.maximum), c.expected) << c.value << " / " << c.maximum;
}

TEST(Ratio, BlastFalloffNeverTurnsNegativeBeyondTheEdge) {
  EXPECT_EQ(BlastFalloff(0, 15), 1.0f);
  EXPECT_FLOAT_EQ(BlastFalloff(7.5f, 15), 0.5f);
  EXPECT_EQ(BlastFalloff(15, 15), 0.0f);
  // A large collider found by the query whose object lies outside the circle.
  EXPECT_EQ(BlastFalloff(40, 15), 0.0f);
  EXPECT_EQ(BlastFalloff(3, 0), 0.0f);
}

}  // namespace
