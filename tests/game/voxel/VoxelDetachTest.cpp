#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>

#include "VoxelTestBody.h"

namespace {
std::vector<int> Sizes(const ScratchBody& body) {
  std::vector<int> out;
  for (const VoxelChunk* c : body.Alive()) out.push_back(c->totalDensity);
  return out;
}

// The map as two chunks of one body, the columns left of `splitX` and the rest, meeting there.
void SpawnHalves(ScratchBody& b, const VoxelImage& map, int splitX) {
  b.grid.Initialise({map.width, map.height});
  std::vector<int> points, left, right;
  b.grid.FillFromMap(map, points);
  for (int p : points) (b.grid.GetCoords(p).x < splitX ? left : right).push_back(p);
  b.Spawn(left, false);
  b.Spawn(right, false);
}
}  // namespace

// Blocks with a '.' margin: a w x h block is (w + 1) x (h + 1) cells; the gap between two
// margins has no solid corner, so the blocks are separate groups.
TEST(VoxelDetach, SplitRulesByGroupSize) {
  struct Case {
    const char* name;
    std::vector<glm::ivec4> blocks;  // x, y, w, h
    std::vector<int> sizesAfter;     // by chunk number
    std::vector<int> numbersAfter;
  };
  const std::vector<Case> cases = {
      {"60/40 keeps the 60", {{1, 1, 5, 9}, {8, 1, 4, 7}}, {60, 40}, {1, 2}},
      {"50/50 stays one chunk", {{1, 1, 4, 9}, {7, 1, 4, 9}}, {100}, {1}},
      {"a group of 16 leaves", {{1, 1, 6, 11}, {10, 1, 3, 3}}, {84, 16}, {1, 2}},
      {"a group of 15 is erased", {{1, 1, 4, 16}, {8, 1, 2, 4}}, {85}, {1}},
      {"three thirds all leave", {{1, 1, 2, 10}, {5, 1, 2, 10}, {9, 1, 1, 16}}, {33, 33, 34}, {2, 3, 4}},
      {"a diagonal touch is one piece", {{1, 1, 3, 3}, {4, 4, 6, 6}}, {64}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> art;
    for (const glm::ivec4& b : c.blocks) PutBlock(art, b.x, b.y, b.z, b.w);
    ScratchBody body;
    VoxelChunk& first = body.Build(art);
    first.GenerateObject();
    EXPECT_EQ(Sizes(body), c.sizesAfter);
    std::vector<int> numbers;
    for (const VoxelChunk* ch : body.Alive()) numbers.push_back(ch->objectIndex);
    EXPECT_EQ(numbers, c.numbersAfter);
    body.ExpectInvariant();
  }
}

TEST(VoxelDetach, ErasedCellsLoseTheirDensityAndOwner) {
  std::vector<std::string> art;
  PutBlock(art, 1, 1, 4, 16);
  PutBlock(art, 8, 1, 2, 4);
  ScratchBody body;
  body.Build(art).GenerateObject();
  // Art column 8 is map x 9; the small block's solid points are now empty and unowned.
  const VoxelGrid& g = body.grid;
  int solidLeft = 0;
  for (int x = 9; x < 11; ++x)
    for (int y = 0; y < g.sizeY; ++y) {
      const int i = g.GetIndex(x, y);
      if (g.density[i] > 0.5f) ++solidLeft;
      if (g.density[i] == 0.0f) {
        EXPECT_NE(g.chunkPointsIndex[i], 1);
      }
    }
  EXPECT_EQ(solidLeft, 0);
}

TEST(VoxelDetach, ACutThroughANeckMakesANewChunk) {
  std::vector<std::string> art;
  PutBlock(art, 1, 1, 10, 10);
  PutBlock(art, 11, 5, 4, 2);  // neck
  PutBlock(art, 15, 3, 5, 5);
  ScratchBody body;
  VoxelChunk& c = body.Build(art);
  c.GenerateObject();
  ASSERT_EQ(body.Alive().size(), 1u);
  // Map coordinates: the neck runs at x 12..15, y 6..7 (art rows are flipped into a 13-row map).
  const float neckY = static_cast<float>(body.grid.sizeY) - 1.0f - 6.0f + 0.5f;
  c.ObjectImpact({13.5f, neckY}, 6.0f, 3.0f);
  c.GenerateObject();
  const auto alive = body.Alive();
  ASSERT_EQ(alive.size(), 2u);
  EXPECT_GT(alive[0]->totalDensity, alive[1]->totalDensity);
  EXPECT_EQ(alive[1]->objectIndex, 2);
  body.ExpectInvariant();
}

TEST(VoxelDetach, ShatterLinesCutABodyIntoPieces) {
  std::vector<std::string> art;
  PutBlock(art, 1, 1, 24, 24);
  ScratchBody body;
  VoxelChunk& c = body.Build(art);
  c.GenerateObject();
  body.grid.shatter.Resize(body.grid.sizeX, body.grid.sizeY);
  for (int k = 0; k < body.grid.sizeX; ++k) {
    // A cut needs two pixels: cells on either side of a one-pixel line still share it.
    for (int w = 13; w <= 14; ++w) {
      body.grid.shatter.SetPixel(k, w, glm::vec4(1.0f));
      body.grid.shatter.SetPixel(w, k, glm::vec4(1.0f));
    }
  }
  c.shatter = true;
  c.ApplyShatterCut();
  c.GenerateObject();
  EXPECT_TRUE(c.destroyRequested);
  const auto alive = body.Alive();
  ASSERT_EQ(alive.size(), 4u);
  for (const VoxelChunk* p : alive) EXPECT_GT(p->totalDensity, 15);
  // Heat is raised along the lines.
  EXPECT_FLOAT_EQ(body.grid.shading[body.grid.GetIndex(5, 13)].g, 0.5f);
  body.ExpectInvariant();
}

// Random impact sequences on a small planet keep the ownership invariant after every rebuild,
// and give what the point-by-point reference passes give: the sweeps exactly, the incremental
// rebuilds up to the numbering of the vertices.
TEST(VoxelDetach, RandomImpactsAgreeWithTheReferencePasses) {
  for (bool incremental : {false, true}) {
    size_t spawned = 0, incrementalRebuilds = 0;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (incremental ? " incremental" : " full"));
      std::mt19937 rng(seed);
      VoxelImage map;
      map.Resize(40, 40);
      for (int x = 1; x < 39; ++x)
        for (int y = 1; y < 39; ++y) {
          const float r = std::hypot(x - 19.5f, y - 19.5f);
          map.SetPixel(x, y, glm::vec4(std::clamp((17.0f - r) / 6.0f, 0.0f, 1.0f), 0.3f, 0.2f, 1.0f));
        }
      ScratchBody body, reference;
      body.incrementalRebuilds = incremental;
      reference.referencePasses = true;
      body.grid.cracks.Resize(40, 40);
      std::uniform_real_distribution<float> crack(0.0f, 0.3f);
      for (auto& p : body.grid.cracks.pixels) p = glm::vec4(crack(rng));
      reference.grid.cracks = body.grid.cracks;
      body.Build(map);
      reference.Build(map);
      std::uniform_real_distribution<float> pos(2.0f, 37.0f), radius(0.5f, 7.0f), intensity(-0.5f, 2.5f);
      for (int frame = 0; frame < 120; ++frame) {
        auto alive = body.Alive();
        auto aliveReference = reference.Alive();
        ASSERT_EQ(alive.size(), aliveReference.size());
        if (alive.empty()) break;
        const int hits = 1 + static_cast<int>(rng() % 3);
        for (int h = 0; h < hits; ++h) {
          const size_t target = rng() % alive.size();
          const glm::vec2 p(pos(rng), pos(rng));
          const float r = radius(rng), i = intensity(rng);
          alive[target]->ObjectImpact(p, r, i);
          aliveReference[target]->ObjectImpact(p, r, i);
        }
        // Frames of 0.1 s: the follow-up rebuilds of the detach timer run too.
        body.Frame(0.1f);
        reference.Frame(0.1f);
        body.ExpectInvariant();
        if (HasFatalFailure()) return;
        ASSERT_EQ(body.grid.chunkPointsIndex, reference.grid.chunkPointsIndex) << "frame " << frame;
        ASSERT_EQ(body.grid.squareConfiguration, reference.grid.squareConfiguration);
        ASSERT_EQ(body.grid.updateConfig, reference.grid.updateConfig);
        ASSERT_EQ(body.grid.density, reference.grid.density);
        alive = body.Alive();
        aliveReference = reference.Alive();
        ASSERT_EQ(alive.size(), aliveReference.size());
        for (size_t k = 0; k < alive.size(); ++k) {
          const VoxelChunk* c = alive[k];
          const VoxelChunk* r = aliveReference[k];
          if (c->rebuiltIncrementally) ++incrementalRebuilds;
          if (incremental) {
            ExpectSameChunk(*c, *r);
          } else {
            ASSERT_EQ(c->objectPoints, r->objectPoints);
            ASSERT_EQ(c->meshVertices, r->meshVertices);
            ASSERT_EQ(c->meshUVs, r->meshUVs);
            ASSERT_EQ(c->meshTriangles, r->meshTriangles);
            ASSERT_EQ(c->shapes.size(), r->shapes.size());
            for (size_t s = 0; s < c->shapes.size(); ++s) ASSERT_EQ(c->shapes[s].centre, r->shapes[s].centre);
          }
          if (HasFatalFailure()) return;
          EXPECT_GE(c->totalDensity, 6);
          for (int t : c->meshTriangles) ASSERT_LT(static_cast<size_t>(t), c->meshVertices.size());
          ASSERT_EQ(c->meshUVs.size(), c->meshVertices.size());
        }
      }
      spawned += body.chunks.size() - 1;
    }
    EXPECT_GT(spawned, 0u) << "the sequences should have broken something off";
    EXPECT_EQ(incrementalRebuilds > 0, incremental);
  }
}

// Cells that a dead chunk gave back (unowned, still marked for the voxel pass) are taken over
// by a strip that runs into them, by the sweeps exactly as by the reference passes.
TEST(VoxelDetach, StripsRunOnIntoCellsNoChunkOwns) {
  std::vector<std::string> art;
  PutBlock(art, 1, 1, 12, 4);
  std::vector<int> sizes;
  for (bool referencePasses : {false, true}) {
    ScratchBody body;
    body.referencePasses = referencePasses;
    VoxelChunk& c = body.Build(art);
    // Give the right half of every row back, as a chunk destroyed mid-rebuild leaves it.
    std::vector<int> kept;
    for (int p : c.objectPoints) {
      if (body.grid.GetCoords(p).x > 7) {
        body.grid.chunkPointsIndex[p] = -1;
        body.grid.updateConfig[p] = 1;
      } else {
        kept.push_back(p);
      }
    }
    c.objectPoints = kept;
    body.grid.Touch();
    c.GenerateObject();
    sizes.push_back(c.totalDensity);
    EXPECT_GT(static_cast<size_t>(c.totalDensity), kept.size());
    body.ExpectInvariant();
  }
  EXPECT_EQ(sizes[0], sizes[1]);
}

TEST(VoxelDetach, PointsOfAMapWithoutItsEmptyRingStayInBounds) {
  // A body that touches every edge of its map: neighbour and corner reads outside the grid
  // must read as empty and unowned (ASan catches any stray read).
  VoxelImage map;
  map.Resize(12, 12);
  for (auto& p : map.pixels) p = glm::vec4(0.8f, 0, 0, 1);
  for (int y = 0; y < 12; ++y) map.SetPixel(6, y, glm::vec4(0.0f));
  ScratchBody body;
  VoxelChunk& c = body.Build(map);
  c.GenerateObject();
  c.ObjectImpact({0.0f, 0.0f}, 3.0f, 1.0f);
  body.RebuildRequested();
  body.ExpectInvariant();
  EXPECT_FALSE(body.Alive().empty());
}

// Two chunks of one body meet along a column; a hit on one changes corners of the other's cells
// (partial ones, as the seam column alternates above and below the threshold). The other's next
// rebuild, incremental for a hit of its own elsewhere, must redo those cells too.
TEST(VoxelDetach, AHitOnANeighbourReachesAnIncrementalRebuild) {
  VoxelImage map;
  map.Resize(60, 40);
  for (int x = 1; x < 59; ++x)
    for (int y = 1; y < 39; ++y) {
      const float density = x == 30 && y % 2 == 1 ? 0.3f : 0.7f;
      map.SetPixel(x, y, glm::vec4((density + 1.0f) / 2.5f, 0.2f, 0.1f, 1.0f));
    }
  ScratchBody body, full;
  full.incrementalRebuilds = false;
  for (ScratchBody* b : {&body, &full}) SpawnHalves(*b, map, 30);
  struct Hit {
    size_t chunk;
    glm::vec2 at;
    float radius, intensity;
  };
  // Each frame: the right chunk is hit at the seam, the left one away from it.
  const std::vector<std::vector<Hit>> frames = {
      {{1, {30.2f, 20.0f}, 3.0f, 0.3f}, {0, {26.0f, 20.0f}, 2.0f, 1.0f}},
      {{1, {30.6f, 12.0f}, 2.5f, -0.5f}, {0, {25.0f, 14.0f}, 2.0f, 1.0f}},
      {{0, {10.0f, 30.0f}, 2.0f, 1.0f}},
  };
  size_t incremental = 0;
  for (size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE(testing::Message() << "frame " << f);
    for (const Hit& h : frames[f]) {
      body.chunks[h.chunk]->ObjectImpact(h.at, h.radius, h.intensity);
      full.chunks[h.chunk]->ObjectImpact(h.at, h.radius, h.intensity);
    }
    body.RebuildRequested();
    full.RebuildRequested();
    ASSERT_EQ(body.grid.chunkPointsIndex, full.grid.chunkPointsIndex);
    ASSERT_EQ(body.grid.squareConfiguration, full.grid.squareConfiguration);
    for (size_t k = 0; k < 2; ++k) {
      ExpectSameChunk(*body.chunks[k], *full.chunks[k]);
      if (HasFatalFailure()) return;
    }
    if (body.chunks[0]->rebuiltIncrementally) ++incremental;
  }
  EXPECT_EQ(incremental, frames.size()) << "the left chunk should have rebuilt incrementally every frame";
}

// The pieces a shatter makes are built whole by their set-up; the body that split gives up
// nothing they could claim, so their first detach check finds nothing changed: it keeps the
// mesh (and so the collider) and matches what a full rebuild of each piece gives.
TEST(VoxelDetach, PiecesOfAShatterKeepTheirMeshOnTheFirstDetachCheck) {
  struct Pattern {
    const char* name;
    std::vector<int> rows, columns;  // first pixel of each two-pixel cut
    size_t pieces;
  };
  const Pattern patterns[] = {
      {"a cross", {13}, {13}, 4},
      {"uneven bands", {7, 18}, {11}, 6},
  };
  for (const Pattern& pattern : patterns) {
    SCOPED_TRACE(pattern.name);
    std::vector<std::string> art;
    PutBlock(art, 1, 1, 24, 24);
    ScratchBody bodies[2];
    bodies[1].incrementalRebuilds = false;  // the yardstick: every rebuild full
    for (ScratchBody& body : bodies) {
      VoxelChunk& c = body.Build(art);
      c.GenerateObject();
      body.grid.shatter.Resize(body.grid.sizeX, body.grid.sizeY);
      for (int k = 0; k < body.grid.sizeX; ++k)
        for (int w = 0; w < 2; ++w) {
          for (int row : pattern.rows) body.grid.shatter.SetPixel(k, row + w, glm::vec4(1.0f));
          for (int column : pattern.columns) body.grid.shatter.SetPixel(column + w, k, glm::vec4(1.0f));
        }
      c.shatter = true;
      c.ApplyShatterCut();
      c.GenerateObject();
      ASSERT_TRUE(c.destroyRequested);
      ASSERT_EQ(body.Alive().size(), pattern.pieces);
    }
    std::vector<std::uint64_t> shapeVersions;
    for (const VoxelChunk* p : bodies[0].Alive()) shapeVersions.push_back(p->shapeVersion);
    for (ScratchBody& body : bodies) body.Frame(0.02f);
    const auto pieces = bodies[0].Alive(), yardstick = bodies[1].Alive();
    ASSERT_EQ(pieces.size(), yardstick.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_TRUE(pieces[i]->rebuiltIncrementally) << "piece " << pieces[i]->objectIndex;
      EXPECT_EQ(pieces[i]->shapeVersion, shapeVersions[i]) << "piece " << pieces[i]->objectIndex;
      EXPECT_FALSE(yardstick[i]->rebuiltIncrementally);
      ExpectSameChunk(*pieces[i], *yardstick[i]);
      EXPECT_EQ(pieces[i]->meshVertices, yardstick[i]->meshVertices);
      EXPECT_EQ(pieces[i]->meshTriangles, yardstick[i]->meshTriangles);
    }
    bodies[0].ExpectInvariant();
  }
}

// A hit is dealt to every piece of a body, most of which own nothing near it. Such a piece's
// rebuild must give what the full passes give to the vertex order (its mesh, collider and list
// stand as they are), as long as its mesh is in their order; once an incremental rebuild of its
// own has renumbered it, the full passes run again.
TEST(VoxelDetach, PiecesAHitMissesKeepWhatTheFullPassesMade) {
  VoxelImage map;
  map.Resize(70, 44);
  for (int x = 1; x < 69; ++x)
    for (int y = 1; y < 43; ++y) map.SetPixel(x, y, glm::vec4(0.7f, 0.2f, 0.1f, 1.0f));
  ScratchBody body, full;
  full.incrementalRebuilds = false;
  for (ScratchBody* b : {&body, &full}) SpawnHalves(*b, map, 35);
  struct Frame {
    glm::vec2 at;               // dealt to both chunks
    std::vector<bool> incremental;  // how each chunk's rebuild should go
  };
  const Frame frames[] = {
      {{12.0f, 20.0f}, {true, true}},   // the left chunk's (renumbering it); the right one keeps its mesh
      {{55.0f, 14.0f}, {false, true}},  // the right chunk's; the left one is rebuilt whole
      {{10.0f, 30.0f}, {true, false}},  // the left chunk's; the right one is rebuilt whole
      {{14.0f, 10.0f}, {true, true}},   // the left chunk's; the right one now keeps its mesh
  };
  for (size_t f = 0; f < std::size(frames); ++f) {
    SCOPED_TRACE(testing::Message() << "frame " << f);
    for (ScratchBody* b : {&body, &full})
      for (auto& c : b->chunks) c->ObjectImpact(frames[f].at, 3.0f, 2.0f);
    body.RebuildRequested();
    full.RebuildRequested();
    ASSERT_EQ(body.grid.chunkPointsIndex, full.grid.chunkPointsIndex);
    ASSERT_EQ(body.grid.squareConfiguration, full.grid.squareConfiguration);
    for (size_t k = 0; k < 2; ++k) {
      SCOPED_TRACE(testing::Message() << "chunk " << k);
      const VoxelChunk &c = *body.chunks[k], &r = *full.chunks[k];
      EXPECT_EQ(c.rebuiltIncrementally, frames[f].incremental[k]);
      ExpectSameChunk(c, r);
      if (HasFatalFailure()) return;
      EXPECT_EQ(c.shapeVersion, r.shapeVersion) << "the collider is set again as the full passes set it";
      const bool missed = (k == 1) != (frames[f].at.x > 35.0f);
      if (missed && c.rebuiltIncrementally) {
        EXPECT_EQ(c.meshVertices, r.meshVertices);
        EXPECT_EQ(c.meshTriangles, r.meshTriangles);
      }
    }
  }
}
