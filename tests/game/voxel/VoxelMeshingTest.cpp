#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <tuple>

#include "VoxelTestBody.h"
#include "game/voxel/VoxelLookup.h"

namespace {

float SignedArea(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

bool Covered(const VoxelChunk& ch, glm::vec2 p) {
  for (size_t t = 0; t + 2 < ch.triangles.size(); t += 3) {
    const glm::vec3 a = ch.vertices[ch.triangles[t]], b = ch.vertices[ch.triangles[t + 1]],
                    c = ch.vertices[ch.triangles[t + 2]];
    const glm::vec3 q(p, 0.0f);
    const float d1 = SignedArea(q, a, b), d2 = SignedArea(q, b, c), d3 = SignedArea(q, c, a);
    if (d1 <= 0 && d2 <= 0 && d3 <= 0) return true;
  }
  return false;
}

// One cell at grid (1, 1) of a 4 x 4 map, corners solid (1) or empty (0) by the case's bits.
struct OneCell {
  VoxelGrid grid;
  VoxelChunk chunk;
  int index = 0;
  explicit OneCell(int config) {
    grid.Initialise({4, 4});
    for (int c = 0; c < 4; ++c) {
      const glm::ivec2 p = glm::ivec2(1, 1) + VoxelLookup::CornerTableInt[c];
      grid.density[grid.GetIndex(p.x, p.y)] = (config >> c & 1) ? 1.0f : 0.0f;
    }
    index = grid.GetIndex(1, 1);
    chunk.grid = &grid;
    chunk.objectIndex = 1;
    chunk.objectPoints = {index};
    chunk.CheckVoxelConfiguration();
    chunk.CreateVoxel({1, 1}, index);
  }
};

}  // namespace

TEST(VoxelMeshing, EveryCaseCoversItsSolidCornersOnly) {
  struct Expect {
    int triangles;
    float area;
    bool centre;  // the cell's centre is covered
  };
  // Saddles (5, 10) join their solid corners through the centre.
  const Expect table[16] = {{0, 0.0f, false},    {1, 0.125f, false}, {1, 0.125f, false}, {2, 0.5f, true},
                            {1, 0.125f, false},  {4, 0.75f, true},   {2, 0.5f, true},    {3, 0.875f, true},
                            {1, 0.125f, false},  {2, 0.5f, true},    {4, 0.75f, true},   {3, 0.875f, true},
                            {2, 0.5f, true},     {3, 0.875f, true},  {3, 0.875f, true},  {2, 1.0f, true}};
  for (int config = 0; config < 16; ++config) {
    SCOPED_TRACE(config);
    OneCell cell(config);
    const VoxelChunk& ch = cell.chunk;
    EXPECT_EQ(cell.grid.squareConfiguration[cell.index], config);
    ASSERT_EQ(static_cast<int>(ch.triangles.size()), table[config].triangles * 3);
    float area = 0.0f;
    for (size_t t = 0; t < ch.triangles.size(); t += 3) {
      const float a = SignedArea(ch.vertices[ch.triangles[t]], ch.vertices[ch.triangles[t + 1]],
                                 ch.vertices[ch.triangles[t + 2]]);
      EXPECT_LT(a, 0.0f) << "triangles wind clockwise";
      area -= a;
    }
    EXPECT_FLOAT_EQ(area, table[config].area);
    // Cell (1, 1) sits at local (-1, -1) with the 4 x 4 map's offset of 2.
    const glm::vec2 origin(-1.0f, -1.0f);
    for (int c = 0; c < 4; ++c) {
      const glm::vec2 inset = glm::vec2(VoxelLookup::CornerTableInt[c]) * 0.8f + glm::vec2(0.1f);
      EXPECT_EQ(Covered(ch, origin + inset), (config >> c & 1) != 0) << "corner " << c;
    }
    if (config > 0) {
      EXPECT_EQ(Covered(ch, origin + glm::vec2(0.5f)), table[config].centre);
    }
    const size_t circles = (config > 0 && config < 15) ? 1u : 0u;
    EXPECT_EQ(ch.shapes.size(), circles);
  }
}

TEST(VoxelMeshing, SingleCornerGivesOneTriangleAndACircleAtItsCentroid) {
  OneCell cell(1);
  const VoxelChunk& ch = cell.chunk;
  ASSERT_EQ(ch.vertices.size(), 3u);
  EXPECT_EQ(ch.vertices[0], glm::vec3(-1.0f, -1.0f, 0.0f));   // the corner
  EXPECT_EQ(ch.vertices[1], glm::vec3(-1.0f, -0.5f, 0.1f));   // its vertical edge
  EXPECT_EQ(ch.vertices[2], glm::vec3(-0.5f, -1.0f, 0.1f));   // its horizontal edge
  ASSERT_EQ(ch.shapes.size(), 1u);
  EXPECT_FLOAT_EQ(ch.shapes[0].centre.x, (-1.0f - 1.0f - 0.5f) / 3.0f);
  EXPECT_FLOAT_EQ(ch.shapes[0].centre.y, (-1.0f - 0.5f - 1.0f) / 3.0f);
  EXPECT_FLOAT_EQ(ch.shapes[0].radius, 0.7f);
}

TEST(VoxelMeshing, ThresholdAndEdgeInterpolation) {
  // A map red of 0.6 is density 0.5 exactly, which is not solid.
  VoxelImage map;
  map.Resize(3, 3);
  map.SetPixel(1, 1, glm::vec4(0.6f, 0, 0, 1));
  VoxelGrid g;
  g.Initialise({3, 3});
  std::vector<int> pts;
  g.FillFromMap(map, pts);
  EXPECT_EQ(g.density[g.GetIndex(1, 1)], 0.5f);
  EXPECT_EQ(g.density[g.GetIndex(0, 0)], -1.0f);
  ASSERT_EQ(pts.size(), 1u);

  // Corners 1.0 / 0.5 put the edge point on the empty corner itself (t = 0 from the 0.5 end),
  // still at z 0.1 so it stays apart from corner vertices.
  OneCell cell(1);
  cell.grid.density[cell.grid.GetIndex(2, 1)] = 0.5f;
  cell.grid.squareConfiguration[cell.index] = -1;
  cell.chunk.ClearData();
  cell.chunk.CheckVoxelConfiguration();
  EXPECT_EQ(cell.grid.squareConfiguration[cell.index], 1);
  cell.chunk.CreateVoxel({1, 1}, cell.index);
  EXPECT_EQ(cell.chunk.vertices[2], glm::vec3(0.0f, -1.0f, 0.1f));

  // A case that is still known while its densities changed can meet an edge whose two ends
  // are equal: its point goes to the edge midpoint.
  OneCell mid(1);
  for (int c = 0; c < 4; ++c) {
    const glm::ivec2 p = glm::ivec2(1, 1) + VoxelLookup::CornerTableInt[c];
    mid.grid.density[mid.grid.GetIndex(p.x, p.y)] = 0.2f;
  }
  mid.chunk.ClearData();
  mid.chunk.CheckVoxelConfiguration();  // case 1 is known, so it is kept
  mid.chunk.CreateVoxel({1, 1}, mid.index);
  ASSERT_EQ(mid.chunk.vertices.size(), 3u);
  EXPECT_EQ(mid.chunk.vertices[1], glm::vec3(-1.0f, -0.5f, 0.1f));
  EXPECT_EQ(mid.chunk.vertices[2], glm::vec3(-0.5f, -1.0f, 0.1f));
}

TEST(VoxelMeshing, FullCellsMergeIntoOneStrip) {
  // Row of 8 full cells, then a partial cell.
  VoxelGrid g;
  g.Initialise({12, 4});
  for (int x = 1; x <= 9; ++x) {
    g.density[g.GetIndex(x, 1)] = 1.0f;
    g.density[g.GetIndex(x, 2)] = 1.0f;
  }
  g.density[g.GetIndex(10, 1)] = 1.0f;  // cell (9, 1) lacks only its upper right corner: case 11
  VoxelChunk ch;
  ch.grid = &g;
  ch.objectIndex = 1;
  for (int x = 1; x <= 9; ++x) ch.objectPoints.push_back(g.GetIndex(x, 1));
  ch.CheckVoxelConfiguration();
  ch.CreateVoxel({1, 1}, g.GetIndex(1, 1));
  EXPECT_EQ(ch.newObjectPoints.size(), 8u);
  EXPECT_EQ(ch.vertices.size(), 4u);
  EXPECT_EQ(ch.triangles.size(), 6u);
  EXPECT_TRUE(ch.shapes.empty());
  EXPECT_EQ(ch.vertices[2], glm::vec3(9.0f - 6.0f, 1.0f - 2.0f, 0.0f));  // Q2: x + 8
  EXPECT_NE(g.squareConfiguration[g.GetIndex(9, 1)], 15);
}

TEST(VoxelMeshing, UvMapsGridPointToSplatPixelCentre) {
  OneCell cell(1);
  const glm::vec2 uv = cell.chunk.uvs[0];  // grid point (1, 1) of a 4 x 4 map
  EXPECT_FLOAT_EQ(uv.x, 1.5f / 4.0f);
  EXPECT_FLOAT_EQ(uv.y, 1.5f / 4.0f);
}

TEST(VoxelGridTest, IndexCoordsAndOddOffset) {
  VoxelGrid g;
  g.Initialise({65, 40});
  EXPECT_EQ(g.offset.x, 32.0f);
  EXPECT_EQ(g.offset.y, 20.0f);
  EXPECT_EQ(g.GetIndex(3, 7), 7 + 3 * 41);
  EXPECT_EQ(g.GetCoords(7 + 3 * 41), glm::ivec2(3, 7));
  EXPECT_EQ(g.pointCount(), 66 * 41);
  EXPECT_EQ(g.GetDensity(-1, 0), 0.0f);
  EXPECT_EQ(g.GetDensity(66, 0), 0.0f);
}

TEST(VoxelChunkLife, FivePointsDestroyItselfWithoutAMesh) {
  ScratchBody body;
  body.grid.Initialise({8, 8});
  std::vector<int> pts;
  for (int y = 2; y < 7; ++y) {
    const int i = body.grid.GetIndex(3, y);
    body.grid.density[i] = 1.0f;
    pts.push_back(i);
  }
  VoxelChunk& c = body.Spawn(pts, false);
  EXPECT_TRUE(c.destroyRequested);
  EXPECT_EQ(c.meshVersion, 0u);
  EXPECT_FALSE(c.readyForScan);
}

// A rebuild keeps a chunk whose list had 6 points or more even when fewer are left; the next
// rebuild, the detach timer's with nothing touched, destroys it, incremental or not.
TEST(VoxelChunkLife, AChunkLeftWithFewerThanSixPointsGoesAtItsNextRebuild) {
  for (bool incremental : {true, false}) {
    SCOPED_TRACE(incremental);
    ScratchBody body;
    body.incrementalRebuilds = incremental;
    std::vector<std::string> art;
    PutBlock(art, 1, 1, 2, 2);  // 2 x 2 solid points: 9 cells
    VoxelChunk& c = body.Build(art);
    ASSERT_EQ(c.totalDensity, 9);
    body.Frame(0.6f);  // the set-up's follow-up
    // Empty three of the four solid points: the cells round the last one stay.
    for (glm::vec2 p : {glm::vec2(2, 2), glm::vec2(3, 2), glm::vec2(2, 3)}) c.ObjectImpact(p, 2.0f, 5.0f);
    body.Frame(0.0f);
    ASSERT_FALSE(c.destroyRequested);
    EXPECT_EQ(c.totalDensity, 4);
    body.Frame(0.6f);
    EXPECT_TRUE(c.destroyRequested);
  }
}

TEST(VoxelChunkLife, FirstChunkOfABodyIsNumberOneAndOwnsItsCells) {
  ScratchBody body;
  std::vector<std::string> art;
  PutBlock(art, 1, 1, 4, 3);
  VoxelChunk& c = body.Build(art);
  EXPECT_EQ(c.objectIndex, 1);
  EXPECT_FALSE(c.destroyRequested);
  EXPECT_EQ(c.totalDensity, 5 * 4);  // cells with a solid corner
  EXPECT_TRUE(c.readyForScan);
  body.ExpectInvariant();
  // The extra last column and row are never listed.
  for (int p : c.objectPoints) {
    EXPECT_LT(body.grid.GetCoords(p).x, body.grid.sizeX);
    EXPECT_LT(body.grid.GetCoords(p).y, body.grid.sizeY);
  }
}

TEST(VoxelChunkLife, RebuildScheduling) {
  ScratchBody body;
  std::vector<std::string> art;
  PutBlock(art, 1, 1, 6, 6);
  VoxelChunk& c = body.Build(art);
  // Set-up arms the timer: a second rebuild at the end of the next frame.
  EXPECT_TRUE(c.TickSchedule(0.016f));
  c.GenerateObject();
  EXPECT_FLOAT_EQ(c.waitToCheck, 0.5f);
  EXPECT_FALSE(c.TickSchedule(0.016f));
  // An impact's rebuild is followed by one more 0.5 s later; rebuilds meanwhile don't move it.
  c.ObjectImpact({3.0f, 3.0f}, 1.0f, 0.1f);
  c.GenerateObject();
  float elapsed = 0.0f;
  bool due = false;
  for (int f = 0; f < 100 && !due; ++f) {
    elapsed += 0.05f;
    due = c.TickSchedule(0.05f);
    if (f == 3) {
      c.ObjectImpact({3.0f, 3.0f}, 1.0f, 0.1f);
      c.GenerateObject();
    }
  }
  EXPECT_TRUE(due);
  EXPECT_NEAR(elapsed, 0.5f, 0.051f);
}

// The de-duplication map must give exactly what a map from exact position to index gives.
TEST(VoxelMeshing, VertexMapMatchesAnExactPositionMap) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, 3);
  const float values[4] = {0.5f, 1.0f, 0.0f, 0.75f};  // 0.5 lands edge points on corners
  for (int trial = 0; trial < 20; ++trial) {
    ScratchBody body;
    VoxelImage map;
    map.Resize(14, 14);
    for (int x = 1; x < 13; ++x)
      for (int y = 1; y < 13; ++y) map.SetPixel(x, y, glm::vec4((values[pick(rng)] + 1.0f) / 2.5f, 0, 0, 1));
    VoxelChunk& c = body.Build(map);
    // Replay the emission through std::map to get the reference vertex order.
    c.ObjectImpact({6.0f, 6.0f}, 0.0f, 0.0f);
    c.GenerateObject();
    for (VoxelChunk* ch : body.Alive()) {
      std::map<std::tuple<float, float, float>, int> ref;
      std::vector<glm::vec3> order;
      for (int t : ch->meshTriangles) {
        const glm::vec3 v = ch->meshVertices[t];
        auto [it, added] = ref.emplace(std::make_tuple(v.x, v.y, v.z), static_cast<int>(order.size()));
        if (added) order.push_back(v);
        ASSERT_EQ(it->second, t) << "vertex first seen out of order or merged differently";
      }
      ASSERT_EQ(order.size(), ch->meshVertices.size());
    }
  }
}

// Pieces are put in grid order by a bit per index over their range: it must order exactly as a
// sort does, for compact pieces, thin ones spread over many columns, and ones below a word.
TEST(VoxelMeshing, PointsOfAPieceSortAsASortDoes) {
  std::mt19937 rng(11);
  std::vector<std::uint64_t> bits;
  struct Case {
    int count, range, first;
  };
  for (const Case k : {Case{0, 1, 0}, Case{1, 1, 5}, Case{40, 100, 0}, Case{2000, 2600, 700}, Case{3000, 3000, 64},
                       Case{200, 1000000, 3}, Case{5000, 70000, 131}}) {
    SCOPED_TRACE(testing::Message() << k.count << " of " << k.range);
    std::vector<int> all(static_cast<size_t>(k.range));
    std::iota(all.begin(), all.end(), k.first);
    std::shuffle(all.begin(), all.end(), rng);
    std::vector<int> points(all.begin(), all.begin() + k.count), expected = points;
    std::sort(expected.begin(), expected.end());
    SortDistinctPoints(points, bits);
    EXPECT_EQ(points, expected);
  }
}

TEST(VoxelMeshing, VertexMapTreatsSignedZerosAsOneKey) {
  VertexMap m;
  EXPECT_EQ(m.FindOrAdd({0.0f, 1.0f, 0.1f}, 0), 0);
  EXPECT_EQ(m.FindOrAdd({-0.0f, 1.0f, 0.1f}, 1), 0);
  EXPECT_EQ(m.FindOrAdd({0.0f, 1.0f, 0.0f}, 1), 1);
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(m.FindOrAdd({static_cast<float>(i), 2.0f, 0.0f}, i + 2), i + 2);
  EXPECT_EQ(m.FindOrAdd({-0.0f, 1.0f, 0.1f}, 99), 0);
  m.Clear();
  EXPECT_EQ(m.size(), 0u);
  EXPECT_EQ(m.FindOrAdd({0.0f, 1.0f, 0.1f}, 5), 5);
}

// Incremental rebuilds drop vertices and add new ones every step: the map must keep answering
// as an exact map through the churn (keys moved back into emptied slots stay findable, across
// the table's wrap too), and dropped keys must not pile up in it.
TEST(VoxelMeshing, VertexMapStaysExactAndSmallThroughDropsAndAdds) {
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> coord(0, 40);
  std::uniform_int_distribution<int> action(0, 2);
  VertexMap fast;
  std::map<std::tuple<float, float, float>, int> ref;
  int next = 0;
  for (int i = 0; i < 60000; ++i) {
    const glm::vec3 v(static_cast<float>(coord(rng)) * 0.5f, static_cast<float>(coord(rng)), 0.0f);
    const auto key = std::make_tuple(v.x, v.y, v.z);
    switch (action(rng)) {
      case 0: {  // drop, as a vertex no triangle uses any more
        fast.Assign(v, -1);
        ref.erase(key);
        break;
      }
      case 1: {  // a moved vertex takes a new index
        fast.Assign(v, next);
        if (auto it = ref.find(key); it != ref.end()) it->second = next;
        ++next;
        break;
      }
      default: {
        const int expected = ref.emplace(key, next).first->second;
        ASSERT_EQ(fast.FindOrAdd(v, next), expected) << "step " << i;
        ++next;
      }
    }
    ASSERT_EQ(fast.size(), ref.size()) << "step " << i;
  }
  for (const auto& [key, value] : ref) {
    const glm::vec3 v(std::get<0>(key), std::get<1>(key), std::get<2>(key));
    EXPECT_EQ(fast.FindOrAdd(v, -5), value);
  }
}

TEST(VoxelMeshing, VertexMapAgreesWithStdMapOnNearlyEqualKeys) {
  std::mt19937 rng(11);
  std::vector<float> pool = {0.0f, -0.0f, 1.0f, 0.5f, 0.1f, 3.0f};
  for (float v : std::vector<float>(pool)) {
    pool.push_back(std::nextafter(v, 10.0f));
    pool.push_back(std::nextafter(v, -10.0f));
  }
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
  VertexMap fast;
  std::map<std::tuple<float, float, float>, int> ref;
  for (int round = 0; round < 3; ++round) {
    fast.Clear();
    ref.clear();
    for (int i = 0; i < 4000; ++i) {
      const glm::vec3 v(pool[pick(rng)], pool[pick(rng)], pool[pick(rng)]);
      // std::map orders -0 and 0 as equal, exactly like ==.
      const int next = static_cast<int>(ref.size());
      const int expected = ref.emplace(std::make_tuple(v.x, v.y, v.z), next).first->second;
      ASSERT_EQ(fast.FindOrAdd(v, next), expected);
    }
    EXPECT_EQ(fast.size(), ref.size());
  }
}
