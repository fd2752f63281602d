// The drawing's rules: what a stroke does to density, heat and colour, the unpainted rim, the
// stale marks, the map a body is built from, undo, and a golden hash of the mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <algorithm>
#include <array>

#include "game/creation/PaintCanvas.h"
#include "game/voxel/VoxelChunk.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

struct Canvas : ::testing::Test {
  PaintCanvas c;
  void SetUp() override { c.Initialise(); }
  // Grid coordinates to the planet's space (the map's centre is the origin).
  static glm::vec2 At(float x, float y) { return {x - 128.0f, y - 128.0f}; }
  void Stroke(float x, float y, PaintType type, float intensity = 1.0f, float range = 10.0f) {
    c.PaintTexture(At(x, y), range, intensity, type, kRed, kDt);
  }
  float Density(int x, int y) const { return c.grid.density[c.GetIndex(x, y)]; }
  int Case(int x, int y) const { return c.grid.squareConfiguration[c.GetIndex(x, y)]; }
};

std::uint64_t Fnv(std::uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}
std::uint64_t MeshHash(const PaintCanvas& c) {
  std::uint64_t h = 1469598103934665603ull;
  h = Fnv(h, c.meshVertices.data(), c.meshVertices.size() * sizeof(glm::vec3));
  h = Fnv(h, c.meshTriangles.data(), c.meshTriangles.size() * sizeof(int));
  return Fnv(h, c.meshUVs.data(), c.meshUVs.size() * sizeof(glm::vec2));
}

TEST_F(Canvas, StartsEmptyWithItsPaddingValueInitialised) {
  EXPECT_TRUE(c.meshTriangles.empty());
  EXPECT_EQ(c.objectPoints.size(), 256u * 256u);
  EXPECT_EQ(Density(10, 10), -1.0f);
  EXPECT_EQ(c.texture.GetPixel(10, 10), PaintCanvas::kEmptySplat);
  EXPECT_EQ(c.planetColour.GetPixel(10, 10), PaintCanvas::kGrey);
  // Column and row 256 exist only as far corners: empty, not garbage, and never owned.
  for (int i = 0; i <= 256; ++i)
    for (glm::ivec2 p : {glm::ivec2(256, i), glm::ivec2(i, 256)}) {
      const int k = c.GetIndex(p.x, p.y);
      ASSERT_EQ(c.grid.density[k], 0.0f) << p.x << "," << p.y;
      ASSERT_EQ(c.grid.squareConfiguration[k], -1);
      ASSERT_EQ(c.grid.chunkPointsIndex[k], -1);
    }
}

TEST_F(Canvas, FirstBuildStrokeLiftsToZeroAndTheSecondMakesSolid) {
  Stroke(100, 100, PaintType::CraftVoxel);
  EXPECT_EQ(Density(100, 100), 0.0f);
  EXPECT_TRUE(c.meshTriangles.empty()) << "nothing is solid yet";
  Stroke(100, 100, PaintType::CraftVoxel);
  EXPECT_EQ(Density(100, 100), 1.0f);
  EXPECT_FALSE(c.meshTriangles.empty());
  // Half way out the falloff gives half.
  EXPECT_FLOAT_EQ(Density(105, 100), 0.5f);
}

TEST_F(Canvas, RemoveStopsAtZeroWithGreyNoHeatAndFullBlue) {
  for (int i = 0; i < 2; ++i) Stroke(100, 100, PaintType::CraftVoxel);
  for (int i = 0; i < 3; ++i) Stroke(100, 100, PaintType::CraftVoxel, -1.0f);
  EXPECT_EQ(Density(100, 100), 0.0f);
  EXPECT_EQ(c.planetColour.GetPixel(100, 100), PaintCanvas::kGrey);
  EXPECT_EQ(c.texture.GetPixel(100, 100), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_TRUE(c.meshTriangles.empty());
}

TEST_F(Canvas, HeatGoesOnMaterialOnly) {
  Stroke(60, 60, PaintType::PaintHeat);
  EXPECT_EQ(c.texture.GetPixel(60, 60), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << "an empty point";
  for (int i = 0; i < 2; ++i) Stroke(100, 100, PaintType::CraftVoxel);
  const float blue = c.texture.GetPixel(100, 100).b;
  Stroke(100, 100, PaintType::PaintHeat);
  EXPECT_FLOAT_EQ(c.texture.GetPixel(100, 100).g, kDt);
  EXPECT_EQ(c.texture.GetPixel(100, 100).b, blue);
  EXPECT_EQ(Density(100, 100), 1.0f) << "heat leaves the density";
  // Removing heat lowers it again and stops at 0.
  Stroke(100, 100, PaintType::PaintHeat, -1.0f);
  Stroke(100, 100, PaintType::PaintHeat, -1.0f);
  EXPECT_EQ(c.texture.GetPixel(100, 100).g, 0.0f);
}

TEST_F(Canvas, ColourBlendsOnMaterialAndRemovingOnlyResetsEmptyPoints) {
  for (int i = 0; i < 2; ++i) Stroke(100, 100, PaintType::CraftVoxel);
  Stroke(100, 100, PaintType::PaintVoxelTextureColour);
  const glm::vec4 once = c.planetColour.GetPixel(100, 100);
  const float t = 2.0f * kDt;
  EXPECT_FLOAT_EQ(once.r, 0.5f + 0.5f * t);
  EXPECT_FLOAT_EQ(once.g, 0.5f - 0.5f * t);
  Stroke(100, 100, PaintType::PaintVoxelTextureColour, -1.0f);
  EXPECT_EQ(c.planetColour.GetPixel(100, 100), once);
}

// Rows and columns 0 and 1 are never painted; 1 inside the box is marked stale, 0 is not touched.
// The heat brush shows the marks, as it does not rebuild.
TEST_F(Canvas, TheRimIsNeverPainted) {
  for (int i = 0; i < 2; ++i) Stroke(5, 5, PaintType::CraftVoxel);
  Stroke(5, 5, PaintType::PaintHeat);
  for (int k = 0; k < 12; ++k) {
    for (glm::ivec2 p : {glm::ivec2(0, k), glm::ivec2(1, k), glm::ivec2(k, 0), glm::ivec2(k, 1)})
      ASSERT_EQ(Density(p.x, p.y), -1.0f) << p.x << "," << p.y;
    ASSERT_EQ(Case(0, k), 0) << "column 0 is outside the box";
    ASSERT_EQ(Case(k, 0), 0);
    if (k >= 1) {
      ASSERT_EQ(Case(1, k), -1) << "column 1 inside the box is stale";
      ASSERT_EQ(Case(k, 1), -1);
    }
  }
  EXPECT_EQ(Density(5, 5), 1.0f);
  EXPECT_GT(Density(2, 2), 0.0f);
  // The far side stops at 253.
  for (int i = 0; i < 2; ++i) Stroke(250, 250, PaintType::CraftVoxel);
  EXPECT_GT(Density(253, 250), 0.0f);
  EXPECT_EQ(Density(254, 250), -1.0f);
  EXPECT_EQ(Density(250, 255), -1.0f);
}

TEST_F(Canvas, APointAtExactlyTheRangeIsStaleAndRisesToZero) {
  Stroke(100, 100, PaintType::PaintHeat);
  EXPECT_EQ(Case(110, 100), -1);
  EXPECT_EQ(Case(111, 100), 0) << "beyond the range";
  Stroke(100, 100, PaintType::CraftVoxel);
  EXPECT_EQ(Density(110, 100), 0.0f);
  EXPECT_EQ(Density(111, 100), -1.0f);
}

// A brush of size 0 would divide 0 by 0 under its centre, and a NaN density makes the drawing
// unsaveable; strokes that are not numbers paint nothing.
TEST_F(Canvas, DensitiesStayFiniteForAnyBrush) {
  const float nan = std::nanf("");
  const float inf = INFINITY;
  struct Case {
    glm::vec2 at;
    float range, intensity;
  };
  for (const Case& k : {Case{At(100, 100), 0.0f, 1.0f}, Case{At(100, 100), -5.0f, 1.0f}, Case{At(100, 100), nan, 1.0f},
                        Case{At(100, 100), inf, 1.0f}, Case{At(100, 100), 10.0f, nan}, Case{{nan, 0.0f}, 10.0f, 1.0f},
                        Case{{inf, -inf}, 10.0f, 1.0f}})
    for (int i = 0; i < 2; ++i) c.PaintTexture(k.at, k.range, k.intensity, PaintType::CraftVoxel, kRed, kDt);
  for (float d : c.grid.density) ASSERT_TRUE(std::isfinite(d));
  for (const glm::vec4& p : c.texture.pixels) ASSERT_TRUE(std::isfinite(p.b));
  EXPECT_EQ(Density(100, 100), 1.0f) << "a zero range paints as range 1";
  EXPECT_EQ(Density(102, 100), -1.0f);
}

TEST_F(Canvas, UniformDensityOneMapsTo096InsideAnd08OnTheRing) {
  for (float& d : c.grid.density) d = 1.0f;
  VoxelImage map;
  c.RetrievePlanetMap(map);
  ASSERT_EQ(map.width, 256);
  // An 8-bit map holds the nearest 1/255.
  EXPECT_NEAR(map.GetPixel(100, 100).r, 0.96f, 0.5f / 255.0f);
  EXPECT_NEAR(map.GetPixel(0, 100).r, 0.8f, 0.5f / 255.0f);
  EXPECT_NEAR(map.GetPixel(255, 255).r, 0.8f, 0.5f / 255.0f);
  EXPECT_EQ(map.GetPixel(100, 100).b, 1.0f);
  // Unpainted points clamp to 0; a thin edge below the surface is eroded by 0.8.
  c.Initialise();
  c.RetrievePlanetMap(map);
  EXPECT_EQ(map.GetPixel(100, 100).r, 0.0f);
}

TEST_F(Canvas, UndoPutsTheDrawingBack) {
  for (int i = 0; i < 2; ++i) Stroke(100, 100, PaintType::CraftVoxel);
  const auto density = c.grid.density;
  const auto colours = c.planetColour.pixels;
  const std::uint64_t mesh = MeshHash(c);
  EXPECT_FALSE(c.CanUndo());
  c.BeginStroke();
  for (int i = 0; i < 3; ++i) Stroke(108, 96, PaintType::CraftVoxel, -1.0f);
  Stroke(100, 100, PaintType::PaintVoxelTextureColour);
  ASSERT_NE(MeshHash(c), mesh);
  ASSERT_TRUE(c.Undo());
  EXPECT_EQ(c.grid.density, density);
  EXPECT_EQ(c.planetColour.pixels, colours);
  EXPECT_EQ(MeshHash(c), mesh);
  EXPECT_FALSE(c.Undo()) << "one stroke deep";
}

// The drawing's mesh follows the chunks' cell rules: for one connected body (a chunk would split
// islands off; the drawing never splits) the same triangles at the same vertices. A stroke whose
// edge passes between points changes corners of cells it did not mark; kept cases would differ.
TEST_F(Canvas, MeshesAsABodyChunkWould) {
  for (int i = 0; i < 2; ++i) Stroke(100, 100, PaintType::CraftVoxel, 1.0f, 14.0f);
  Stroke(112, 104, PaintType::CraftVoxel, 1.0f, 6.0f);
  VoxelGrid g;
  g.Initialise({256, 256});
  g.density = c.grid.density;
  // Every map point, as the drawing meshes them all.
  VoxelChunk chunk;
  chunk.SpawnObject(g, c.objectPoints, 1);
  ASSERT_FALSE(chunk.meshTriangles.empty());
  // Same surface: the same set of triangles by their corner positions.
  auto corners = [](const std::vector<glm::vec3>& v, const std::vector<int>& t) {
    std::vector<std::array<float, 9>> out;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      std::array<float, 9> a{};
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) a[k * 3 + j] = v[static_cast<size_t>(t[i + k])][j];
      out.push_back(a);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(corners(c.meshVertices, c.meshTriangles), corners(chunk.meshVertices, chunk.meshTriangles));
}

TEST_F(Canvas, GoldenMeshAfterAScriptedStrokeSequence) {
  for (int i = 0; i < 2; ++i) Stroke(128, 128, PaintType::CraftVoxel, 1.0f, 30.0f);
  for (int x = 90; x <= 170; x += 8) Stroke(static_cast<float>(x), 150.0f + 0.25f * static_cast<float>(x - 90), PaintType::CraftVoxel, 1.0f, 12.0f);
  for (int y = 100; y <= 150; y += 5) Stroke(128.5f, static_cast<float>(y), PaintType::CraftVoxel, -1.0f, 4.0f);
  Stroke(140, 120, PaintType::PaintHeat, 1.0f, 20.0f);
  Stroke(110, 140, PaintType::PaintVoxelTextureColour, 1.0f, 15.0f);
  Stroke(3, 3, PaintType::CraftVoxel);
  EXPECT_EQ(c.meshVertices.size(), 925u);
  EXPECT_EQ(c.meshTriangles.size(), 3528u);
  EXPECT_EQ(MeshHash(c), 16698361445024787267ull) << std::hex << MeshHash(c);
}

// What the creator exports is what a scenario body loads: the map survives the PNG bit for bit.
TEST_F(Canvas, ExportedMapsReadBackExactly) {
  for (int i = 0; i < 2; ++i) Stroke(128, 128, PaintType::CraftVoxel, 1.0f, 25.0f);
  Stroke(128, 128, PaintType::PaintHeat, 1.0f, 25.0f);
  Stroke(120, 130, PaintType::PaintVoxelTextureColour, 1.0f, 25.0f);
  VoxelImage map, back, colourBack;
  c.RetrievePlanetMap(map);
  const auto folder = std::filesystem::temp_directory_path() / ("vc_paint_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string error;
  ASSERT_TRUE(SaveVoxelImage((folder / "m.png").string(), map, error)) << error;
  ASSERT_TRUE(LoadVoxelImage((folder / "m.png").string(), back, error)) << error;
  EXPECT_EQ(back.pixels, map.pixels);
  // Importing gives a drawing again: painted where the map has material, grey without colours.
  PaintCanvas other;
  other.Initialise();
  ASSERT_TRUE(other.ImportPlanetMap(back, VoxelImage{}));
  EXPECT_GT(other.grid.density[other.GetIndex(128, 128)], 0.5f);
  EXPECT_EQ(other.grid.density[other.GetIndex(20, 20)], -1.0f);
  EXPECT_EQ(other.planetColour.GetPixel(128, 128), PaintCanvas::kGrey);
  EXPECT_FALSE(other.meshTriangles.empty());
  VoxelImage small;
  small.Resize(64, 64);
  EXPECT_FALSE(other.ImportPlanetMap(small, VoxelImage{}));
  std::filesystem::remove_all(folder);
}

}  // namespace
