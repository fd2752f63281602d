// The generated planets: empty outer ring, sizes, and shatter patterns that cut each body into
// a few dozen real pieces.
#include <gtest/gtest.h>

#include "VoxelTestBody.h"
#include "tools/planetgen/PlanetGen.h"

namespace {
VoxelImage ToVoxel(const planetgen::Image& img) {
  VoxelImage out;
  out.Resize(img.width, img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const float* p = img.At(x, y);
      out.SetPixel(x, y, glm::vec4(p[0], p[1], p[2], p[3]));
    }
  return out;
}
}  // namespace

TEST(PlanetContent, EveryShippedBodyHasItsRingAndShattersIntoPieces) {
  for (const planetgen::PlanetRecipe& r : planetgen::ShippedPlanets()) {
    SCOPED_TRACE(r.name);
    ASSERT_GE(r.size, 64);
    ASSERT_LE(r.size, 256);
    const VoxelImage map = ToVoxel(planetgen::MakeMap(r));
    // One index walks all four edges, taking the map as r.size pixels on both sides; red is the
    // channel checked because an empty ring must hold no density.
    for (int k = 0; k < r.size; ++k) {
      ASSERT_EQ(map.GetPixel(k, 0).r, 0.0f);
      ASSERT_EQ(map.GetPixel(k, r.size - 1).r, 0.0f);
      ASSERT_EQ(map.GetPixel(0, k).r, 0.0f);
      ASSERT_EQ(map.GetPixel(r.size - 1, k).r, 0.0f);
    }
    ScratchBody body;
    body.grid.shatter = ToVoxel(planetgen::MakeShatter(r));
    VoxelChunk& c = body.Build(map);
    ASSERT_FALSE(c.destroyRequested);
    // Integer arithmetic: a 64-pixel body must total more than 64 * 64 / 4 = 1024, so a nearly
    // empty map fails here before any shattering.
    EXPECT_GT(c.totalDensity, r.size * r.size / 4);
    c.GenerateObject();
    c.shatter = true;
    c.ApplyShatterCut();
    // The cut only marks the grid; this second rebuild does the splitting into separate chunks.
    c.GenerateObject();
    const auto pieces = body.Alive();
    EXPECT_GE(pieces.size(), 12u);
    EXPECT_LE(pieces.size(), 80u);
    // Detaching erases groups of 15 cells or fewer, so 16 is the smallest piece that may survive.
    for (const VoxelChunk* p : pieces) EXPECT_GT(p->totalDensity, 15);
  }
}
