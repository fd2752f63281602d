// The full rebuild's exact output on the shipped bodies, pinned by a hash: faster passes must give
// the same vertices in the same order, the same triangles, circles and split into pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "GeneratedImage.h"
#include "VoxelTestBody.h"
#include "tools/planetgen/PlanetGen.h"

namespace {
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Int(int v) { Bytes(&v, sizeof v); }
  void Float(float v) { Bytes(&v, sizeof v); }
};

void HashBody(Fnv& f, const ScratchBody& body) {
  for (const VoxelChunk* c : body.Alive()) {
    f.Int(c->objectIndex);
    f.Int(static_cast<int>(c->objectPoints.size()));
    for (int p : c->objectPoints) f.Int(p);
    f.Int(static_cast<int>(c->meshVertices.size()));
    for (const glm::vec3& v : c->meshVertices) {
      f.Float(v.x);
      f.Float(v.y);
      f.Float(v.z);
    }
    for (const glm::vec2& uv : c->meshUVs) {
      f.Float(uv.x);
      f.Float(uv.y);
    }
    f.Int(static_cast<int>(c->meshTriangles.size()));
    for (int t : c->meshTriangles) f.Int(t);
    f.Int(static_cast<int>(c->shapes.size()));
    for (const VoxelCircle& s : c->shapes) {
      f.Float(s.centre.x);
      f.Float(s.centre.y);
      f.Float(s.radius);
    }
  }
}
}  // namespace

// Each body: a full rebuild of a stale grid, a ring of impacts (a cut through the rim breaks
// pieces off), a texture stamp and finally the shatter; the hash covers every step.
TEST(VoxelGolden, ShippedBodiesRebuildToTheSameMeshes) {
  Fnv f;
  size_t pieces = 0;
  for (const planetgen::PlanetRecipe& r : planetgen::ShippedPlanets()) {
    ScratchBody body;
    body.incrementalRebuilds = false;
    body.grid.cracks = ToVoxelImage(planetgen::MakeCracks(r));
    body.grid.shatter = ToVoxelImage(planetgen::MakeShatter(r));
    VoxelChunk& c = body.Build(ToVoxelImage(planetgen::MakeMap(r)));
    for (int p : c.objectPoints) body.grid.squareConfiguration[p] = -1;
    body.grid.Touch();
    c.GenerateObject();
    HashBody(f, body);
    const float mid = static_cast<float>(r.size) / 2.0f;
    for (int k = 0; k < 12; ++k) {
      const float a = static_cast<float>(k) * 0.7f;
      const float reach = mid * (0.55f + 0.03f * static_cast<float>(k));
      const glm::vec2 hit(mid + reach * std::cos(a), mid + reach * std::sin(a));
      for (VoxelChunk* chunk : body.Alive()) chunk->ObjectImpact(hit, 4.0f + static_cast<float>(k % 4) * 3.0f, 1.5f);
      body.RebuildRequested();
      HashBody(f, body);
    }
    for (VoxelChunk* chunk : body.Alive())
      chunk->ObjectImpactTexture(glm::vec2(mid, mid * 0.3f), 10.0f, 2.0f, body.grid.cracks, 1.0f, 1.0f, 0.05f);
    body.RebuildRequested();
    HashBody(f, body);
    for (VoxelChunk* chunk : body.Alive()) {
      chunk->shatter = true;
      chunk->ApplyShatterCut();
      chunk->updateVoxels = true;
    }
    body.RebuildRequested();
    HashBody(f, body);
    body.ExpectInvariant();
    pieces += body.Alive().size();
  }
  EXPECT_GT(pieces, 3 * planetgen::ShippedPlanets().size());
  EXPECT_EQ(f.h, 0x1a7259707ec1db5aull);
}

// Cells at exactly the threshold put edge points on corner positions; the map must still
// merge and keep apart exactly as a map by position would.
TEST(VoxelGolden, ThresholdArtRebuildsToTheSameMesh) {
  ScratchBody body;
  body.Build({
      "..........",
      ".#h#hh#.h.",
      ".h####h##.",
      ".#h.h.#h#.",
      ".hh#h#hh#.",
      "..........",
  });
  Fnv f;
  HashBody(f, body);
  VoxelChunk& c = *body.chunks.front();
  for (int p : c.objectPoints) body.grid.squareConfiguration[p] = -1;
  body.grid.Touch();
  c.GenerateObject();
  HashBody(f, body);
  EXPECT_EQ(f.h, 0x65a419167c70e763ull);
}

// Rim hits of the sizes weapons make on the shipped bodies, rebuilt incrementally in one body and
// fully in the other: the same grid after every frame, the same pieces with the same points in
// the same order, and the same meshes up to the numbering of their vertices. Now and then a row
// of hits cuts a piece off, which the incremental rebuild leaves to the full one.
TEST(VoxelIncremental, RimHitsMatchFullRebuildsOnShippedBodies) {
  size_t incremental = 0, pieces = 0;
  for (const planetgen::PlanetRecipe& r : planetgen::ShippedPlanets()) {
    SCOPED_TRACE(r.name);
    ScratchBody body, full;
    full.incrementalRebuilds = false;
    for (ScratchBody* b : {&body, &full}) {
      b->grid.cracks = ToVoxelImage(planetgen::MakeCracks(r));
      b->Build(ToVoxelImage(planetgen::MakeMap(r)));
    }
    const float mid = static_cast<float>(r.size) / 2.0f;
    for (int frame = 0; frame < 40; ++frame) {
      const float a = static_cast<float>(frame) * 2.39996f;
      const float reach = mid * (0.7f + 0.04f * static_cast<float>(frame % 6));
      const glm::vec2 hit(mid + reach * std::cos(a), mid + reach * std::sin(a));
      const float radius = 2.0f + static_cast<float>(frame % 4);
      auto alive = body.Alive(), aliveFull = full.Alive();
      ASSERT_EQ(alive.size(), aliveFull.size());
      for (size_t k = 0; k < alive.size(); ++k) {
        alive[k]->ObjectImpact(hit, radius, frame % 7 == 3 ? -0.5f : 1.5f);
        aliveFull[k]->ObjectImpact(hit, radius, frame % 7 == 3 ? -0.5f : 1.5f);
        // Every tenth frame a row of hits along a chord cuts a cap off the rim.
        for (int s = 0; frame % 10 == 9 && s <= 12; ++s) {
          const float t = static_cast<float>(s - 6) * 0.06f;
          const glm::vec2 cut = glm::vec2(mid) + mid * 0.72f * glm::vec2(std::cos(a), std::sin(a)) +
                                mid * t * glm::vec2(-std::sin(a), std::cos(a));
          alive[k]->ObjectImpact(cut, 4.0f, 3.0f);
          aliveFull[k]->ObjectImpact(cut, 4.0f, 3.0f);
        }
      }
      body.Frame(0.2f);
      full.Frame(0.2f);
      ASSERT_EQ(body.grid.chunkPointsIndex, full.grid.chunkPointsIndex) << "frame " << frame;
      ASSERT_EQ(body.grid.squareConfiguration, full.grid.squareConfiguration);
      ASSERT_EQ(body.grid.updateConfig, full.grid.updateConfig);
      ASSERT_EQ(body.grid.density, full.grid.density);
      alive = body.Alive();
      aliveFull = full.Alive();
      ASSERT_EQ(alive.size(), aliveFull.size());
      for (size_t k = 0; k < alive.size(); ++k) {
        ExpectSameChunk(*alive[k], *aliveFull[k]);
        if (HasFatalFailure()) return;
        if (alive[k]->rebuiltIncrementally) ++incremental;
      }
    }
    body.ExpectInvariant();
    pieces += body.chunks.size() - 1;
  }
  EXPECT_GT(incremental, 100u);
  EXPECT_GT(pieces, 0u) << "the heavier hits should have broken something off";
}

// Cuts next to a large block that free a small island of cells: the full passes erase an island
// of 15 cells or fewer and send a larger one off as a chunk. The incremental rebuild must give the
// same grid and chunks, the same mesh up to the numbering of its vertices, and must take the
// cases it claims; after a full rebuild that split something off, the next hit elsewhere is
// incremental again. Map coordinates; density 1 on the listed points, 0 on the rest of the body.
TEST(VoxelIncremental, CutsThatFreeIslandsMatchFullRebuilds) {
  struct Hit {
    glm::vec2 at;
    float radius, intensity;
  };
  struct Case {
    const char* name;
    std::vector<glm::ivec4> solids;  // x0, y0, x1, y1, inclusive
    int reach;                       // the chunk's connectivityReach
    std::vector<Hit> hits;           // one rebuild after each
    std::vector<bool> incremental;   // how each rebuild should go
    size_t chunksAfter;
    glm::ivec2 island;  // a point of the island, left empty (or to the new chunk) by the first hit
  };
  const glm::ivec4 block{2, 2, 45, 45};
  const Hit awayFromTheCut{{10.0f, 20.0f}, 2.5f, 3.0f};
  const std::vector<Case> cases = {
      {"a cut through a neck frees 2 x 2 points", {block, {46, 24, 48, 24}, {49, 24, 50, 25}}, 32,
       {{{46.5f, 24.0f}, 2.5f, 3.0f}, awayFromTheCut}, {true, true}, 1, {50, 25}},
      {"a freed island of more than 15 cells leaves as a chunk", {block, {46, 24, 48, 24}, {49, 24, 51, 26}}, 32,
       {{{46.5f, 24.0f}, 2.5f, 3.0f}, awayFromTheCut}, {false, true}, 2, {50, 25}},
      {"an island erased by the full passes leaves the chunk whole", {block, {46, 24, 48, 24}, {49, 24, 50, 25}}, 1,
       {{{46.5f, 24.0f}, 2.5f, 3.0f}, awayFromTheCut}, {false, true}, 1, {50, 25}},
      // The island's lowest cell touches the block's corner cell corner to corner: that cell
      // stays and reads an erased point as its corner.
      {"an island corner to corner with a cell that stays",
       {block, {47, 47, 49, 47}, {49, 41, 49, 46}, {46, 41, 48, 41}}, 32,
       {{{49.0f, 43.5f}, 2.5f, 3.0f}, awayFromTheCut}, {true, true}, 1, {49, 47}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoxelImage map;
    map.Resize(60, 56);
    for (int x = 1; x < map.width - 1; ++x)
      for (int y = 1; y < map.height - 1; ++y) {
        bool solid = false;
        for (const glm::ivec4& s : c.solids) solid = solid || (x >= s.x && x <= s.z && y >= s.y && y <= s.w);
        map.SetPixel(x, y, glm::vec4(solid ? 0.8f : 0.4f, 0.2f, 0.1f, 1.0f));
      }
    ScratchBody body, full;
    full.incrementalRebuilds = false;
    for (ScratchBody* b : {&body, &full}) {
      b->Build(map).connectivityReach = c.reach;
      b->chunks.front()->GenerateObject();
      ASSERT_EQ(b->Alive().size(), 1u);
    }
    for (size_t h = 0; h < c.hits.size(); ++h) {
      SCOPED_TRACE(testing::Message() << "hit " << h);
      for (ScratchBody* b : {&body, &full}) {
        b->chunks.front()->ObjectImpact(c.hits[h].at, c.hits[h].radius, c.hits[h].intensity);
        b->RebuildRequested();
      }
      EXPECT_EQ(body.chunks.front()->rebuiltIncrementally, c.incremental[h]);
      EXPECT_NE(body.grid.chunkPointsIndex[body.grid.GetIndex(c.island.x, c.island.y)], 1);
      ASSERT_EQ(body.grid.chunkPointsIndex, full.grid.chunkPointsIndex);
      ASSERT_EQ(body.grid.squareConfiguration, full.grid.squareConfiguration);
      ASSERT_EQ(body.grid.updateConfig, full.grid.updateConfig);
      ASSERT_EQ(body.grid.density, full.grid.density);
      ASSERT_EQ(body.grid.editStamp, full.grid.editStamp);
      const auto alive = body.Alive(), aliveFull = full.Alive();
      ASSERT_EQ(alive.size(), aliveFull.size());
      for (size_t k = 0; k < alive.size(); ++k) {
        ExpectSameChunk(*alive[k], *aliveFull[k]);
        if (HasFatalFailure()) return;
      }
      body.ExpectInvariant();
    }
    EXPECT_EQ(body.Alive().size(), c.chunksAfter);
  }
}
