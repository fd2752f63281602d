/*
 * Tests for what hits do to a voxel body: how much density they remove, how they warm the shading,
 * and which flags they leave for the next rebuild. Most tests build a block in a scratch body, hit
 * the chunk and read the result back from the body's grid, which its chunks share. Several
 * expected values depend on chunk size, since that selects the pass an impact uses. The last test
 * checks the rule functions on plain numbers, with no body.
 */
#include <gtest/gtest.h>

#include "VoxelTestBody.h"
#include "game/voxel/VoxelRules.h"

namespace {
// A block body whose chunk owns (w + 1) x (h + 1) cells.
VoxelChunk& BlockBody(ScratchBody& body, int w, int h) {
  std::vector<std::string> art;
  // A cell is owned when at least one of its four corners is solid, so ownership starts one column
  // and one row before the block. 19 x 24 solid points therefore give 20 x 25 = 500 cells.
  PutBlock(art, 1, 1, w, h);
  return body.Build(art);
}
TEST(VoxelImpact, AShatterWaitAboveOneClearsTheShatterFlagAtTheNextRebuild) {
  struct Case {
    float wait;
    bool shatterAfter;
  };
  // The bound is strict: a wait of exactly 1 keeps the flag.
  for (const Case k : {Case{1.0f, true}, Case{1.5f, false}}) {
    ScratchBody body;
    VoxelChunk& c = BlockBody(body, 19, 24);
    c.shatter = true;
    c.shatterWait = k.wait;
    c.ObjectImpact({10.0f, 12.0f}, 3.0f, 1.0f);
    c.GenerateObject();
    EXPECT_EQ(c.shatter, k.shatterAfter) << "wait " << k.wait;
  }
}

}  // namespace

TEST(VoxelImpact, CoreAndCrackFalloffs) {
  ScratchBody body;
  VoxelChunk& c = BlockBody(body, 8, 8);
  VoxelGrid& g = body.grid;
  const int centre = g.GetIndex(5, 5);
  const int near = g.GetIndex(6, 5);  // d = 1
  struct Case {
    const char* name;
    float start, intensity, crack;
    float centreAfter, nearAfter;
  };
  // R = 4: core radius 2; at d = 1 the core takes (1 - 1/2) * intensity, the crack (1 - 1/4) * crack.
  const Case cases[] = {
      {"positive", 1.0f, 1.0f, 0.0f, 0.0f, 0.5f},
      {"negative raises density", 0.2f, -1.0f, 0.0f, 1.2f, 0.7f},
      {"empty point in the core ends at 0", -1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
      {"crack cut does not need intensity", 1.0f, 0.0f, 0.5f, 0.5f, 1.0f - 0.375f},
  };
  // The cases share one grid, so every value a hit changes is set again before the next one.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    g.density[centre] = k.start;
    g.density[near] = k.start;
    g.cracks.Resize(g.sizeX, g.sizeY);
    // One value in every pixel makes the result independent of where the crack map is sampled.
    for (auto& p : g.cracks.pixels) p = glm::vec4(k.crack);
    g.shading[near].g = 0.0f;
    // Any known case will do here: the hit has to turn it into -1, which makes the next
    // configuration check work it out again from the new densities.
    g.squareConfiguration[near] = 3;
    c.ObjectImpactAllPoints({5.0f, 5.0f}, 4.0f, k.intensity);
    EXPECT_FLOAT_EQ(g.density[centre], k.centreAfter);
    // The cut is capped at the density present. A start of -1 gives min(-1, 0.5) = -1, and -1 -
    // (-1) = 0. With intensity -1 the cut is -0.5, so 0.2 rises to 0.7.
    const float afterCore = k.start - std::min(k.start, 0.5f * k.intensity);
    EXPECT_FLOAT_EQ(g.density[near], k.start < 0 ? 0.0f : afterCore - 0.75f * k.crack);
    if (k.start >= 0) {
      EXPECT_FLOAT_EQ(g.density[near], k.nearAfter);
    }
    // 0.1 * (1 - 1/4), the same in all four cases, so this warming follows distance and not
    // intensity or crack.
    EXPECT_FLOAT_EQ(g.shading[near].g, 0.075f);
    EXPECT_EQ(g.squareConfiguration[near], -1);
    EXPECT_TRUE(c.updateVoxels);
  }
}

TEST(VoxelImpact, PointPassUpTo500BoxPassFrom501) {
  struct Case {
    int w, h;
    bool boxPass;
  };
  // 20 x 25 = 500 cells against 3 x 167 = 501, one on each side of the limit.
  for (const Case k : {Case{19, 24, false}, Case{2, 166, true}}) {
    ScratchBody body;
    VoxelChunk& c = BlockBody(body, k.w, k.h);
    ASSERT_EQ(c.totalDensity, (k.w + 1) * (k.h + 1));
    VoxelGrid& g = body.grid;
    const int i = g.GetIndex(2, 2);
    ASSERT_EQ(g.density[i], 1.0f);
    // R < 1: the box is empty, while the point pass still reaches the point under the hit.
    const bool orbitCleared = c.ObjectImpact({2.0f, 2.0f}, 0.8f, 1.0f);
    // With R = 0.8 the box runs from trunc(2 + 0.2) = 2 to below trunc(2 - 0.2) = 1, so it holds
    // no point. The rebuild is still requested.
    EXPECT_EQ(orbitCleared, k.boxPass);
    EXPECT_EQ(g.density[i], k.boxPass ? 1.0f : 0.0f);
    EXPECT_TRUE(c.updateVoxels);
  }
}

TEST(VoxelImpact, BoxPassWarmsByTheDensityItRemoved) {
  ScratchBody body;
  VoxelChunk& c = BlockBody(body, 2, 166);
  VoxelGrid& g = body.grid;
  const int i = g.GetIndex(2, 50);
  c.ObjectImpactSquareCheck({2.0f, 50.0f}, 4.0f, 1.0f);
  EXPECT_FLOAT_EQ(g.density[i], 0.0f);
  // 0.1 for a point at distance 0, plus 0.5 for the full unit of density removed.
  EXPECT_FLOAT_EQ(g.shading[i].g, 0.1f + 0.5f);
  // The box stops one step short of R: x from trunc(2 - 3) = 0 to below trunc(2 + 3) = 5.
  const int outside = g.GetIndex(2, 53);  // d = 3 < R, but y 53 is outside [47, 53)
  EXPECT_FLOAT_EQ(g.shading[outside].g, 0.0f);
}

TEST(VoxelImpact, GetDensityCountsEveryChunkAndNoNegatives) {
  std::vector<std::string> art;
  PutBlock(art, 1, 1, 5, 9);
  PutBlock(art, 8, 1, 4, 7);
  ScratchBody body;
  VoxelChunk& first = body.Build(art);
  first.GenerateObject();
  ASSERT_EQ(body.Alive().size(), 2u);
  const glm::vec2 centre(static_cast<float>(body.grid.sizeX) / 2.0f, static_cast<float>(body.grid.sizeY) / 2.0f);
  // Solid points hold 1, margins 0, the outside -1 (not counted).
  for (const VoxelChunk* c : body.Alive()) EXPECT_FLOAT_EQ(c->GetDensity(centre, 20.0f), 5 * 9 + 4 * 7);
  EXPECT_FLOAT_EQ(first.GetDensity({0.0f, 0.0f}, 0.5f), 0.0f);
}

TEST(VoxelImpact, TextureStampIsARingOutsideMinRange) {
  ScratchBody body;
  VoxelChunk& c = BlockBody(body, 10, 10);
  VoxelGrid& g = body.grid;
  VoxelImage stamp;
  stamp.Resize(16, 16);
  for (auto& p : stamp.pixels) p = glm::vec4(1.0f, 0.5f, 0, 1);
  const int inner = g.GetIndex(6, 6), ring = g.GetIndex(8, 6);
  c.ObjectImpactTexture({6.0f, 6.0f}, 4.0f, 1.0f, stamp, 1.0f, 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(g.density[inner], 1.0f);
  // The case is reset even though the density here, inside the minimum range, is untouched.
  EXPECT_EQ(g.squareConfiguration[inner], -1);
  EXPECT_FLOAT_EQ(g.density[ring], 1.0f - 0.1f);
  EXPECT_FLOAT_EQ(g.shading[ring].g, 0.05f);
  // Reads far outside the stamp clamp to its edge.
  c.ObjectImpactTexture({6.0f, 6.0f}, 4.0f, 0.0f, stamp, 50.0f, 50.0f, 0.0f);
}

TEST(VoxelImpact, ShieldRingCut) {
  ScratchBody body;
  VoxelChunk& c = BlockBody(body, 10, 10);
  VoxelGrid& g = body.grid;
  // Cleared first, so that a true value afterwards can only come from the chop.
  c.updateVoxels = false;
  // Identity transform: grid point (x, y) is at (x - offset.x, y - offset.y).
  const glm::vec2 gen(-g.offset.x, -g.offset.y + 5.0f);  // grid (0, 5)
  c.ShieldActivateChop(glm::mat4(1.0f), gen, 5.0f, 1.0f);
  EXPECT_TRUE(c.updateVoxels);
  EXPECT_FLOAT_EQ(g.density[g.GetIndex(5, 5)], 1.0f - 1.0f / 2.5f);  // on the circle
  EXPECT_FLOAT_EQ(g.density[g.GetIndex(3, 5)], 1.0f);                 // 2 inside it
}

TEST(VoxelRulesTest, OrbitDetachForceAndCollisionCarve) {
  EXPECT_FLOAT_EQ(VoxelRules::OrbitSpeed(50.0f), 0.2f);
  EXPECT_EQ(VoxelRules::OrbitVelocity(0.2f, {10.0f, 0.0f}), glm::vec2(0.0f, -2.0f));  // clockwise
  EXPECT_EQ(VoxelRules::OrbitVelocity(0.2f, {0.0f, 10.0f}), glm::vec2(2.0f, 0.0f));
  EXPECT_EQ(VoxelRules::DetachForce({0.0f, 0.0f}), glm::vec2(0.0f));
  EXPECT_EQ(VoxelRules::DetachForce({1e-6f, 0.0f}), glm::vec2(0.0f));
  EXPECT_FLOAT_EQ(VoxelRules::DetachForce({3.0f, 4.0f}).x, 60000.0f);
  struct Case {
    float v;
    bool voxel, impact;
    float range;
    bool effect, sound;
  };
  // Both speed limits are strict: 10 gives no impact and 20 still has range 3. At 25 the effect
  // appears for either kind of target, but the sound needs a voxel one.
  const Case cases[] = {{25, true, true, 5, true, true},  {25, false, true, 5, true, false},
                        {15, true, true, 3, false, false}, {10, true, false, 0, false, false},
                        {20, true, true, 3, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.v);
    const auto c = VoxelRules::ChunkCollision(k.v, k.voxel);
    EXPECT_EQ(c.impact, k.impact);
    EXPECT_EQ(c.range, k.range);
    EXPECT_EQ(c.spawnImpact, k.effect);
    EXPECT_EQ(c.sound, k.sound);
    if (k.sound) {
      EXPECT_FLOAT_EQ(c.volume, 0.5f);
    }
  }
}
