// Rebuild costs of a 257 x 257 planet grid (the 256-pixel rocky map): a full rebuild from a
// stale grid, and one impact of radius 5 with its rebuild. The same field is written for the
// peer script with --dump-field=PATH.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/voxel/VoxelChunk.h"
#include "tests/game/voxel/GeneratedImage.h"
#include "tools/planetgen/PlanetGen.h"

namespace {

// One body with a reusable chunk for whatever breaks off, so only rebuild work is measured.
struct BenchPlanet {
  VoxelGrid grid;
  VoxelChunk chunk;
  VoxelChunk piece;
  int nextIndex = 2;
  std::vector<int> points;

  BenchPlanet() {
    const planetgen::PlanetRecipe& recipe = planetgen::ShippedPlanets()[0];  // rocky_256
    const VoxelImage map = ToVoxelImage(planetgen::MakeMap(recipe));
    grid.Initialise({map.width, map.height});
    grid.cracks = ToVoxelImage(planetgen::MakeCracks(recipe));
    grid.FillFromMap(map, points);
    chunk.spawnGroup = [this](std::vector<int>& group) { piece.SpawnObject(grid, group, nextIndex++); };
    chunk.SpawnObject(grid, points, 1);
    chunk.GenerateObject();
  }
};

void BM_FullRebuild(benchmark::State& state) {
  BenchPlanet planet;
  size_t vertices = 0, circles = 0, corners = 0;
  for (auto _ : state) {
    // Making the grid stale is set-up, not rebuild work.
    state.PauseTiming();
    for (int p : planet.chunk.objectPoints) planet.grid.squareConfiguration[p] = -1;
    state.ResumeTiming();
    planet.chunk.GenerateObject();
    vertices = planet.chunk.meshVertices.size();
    circles = planet.chunk.shapes.size();
    corners = planet.chunk.meshTriangles.size();
  }
  state.counters["points"] = static_cast<double>(planet.chunk.totalDensity);
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["circles"] = static_cast<double>(circles);
  state.counters["corners"] = static_cast<double>(corners);  // triangle corners: one vertex look-up each
}
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMicrosecond);

void BM_ImpactRadius5AndRebuild(benchmark::State& state) {
  BenchPlanet planet;
  const std::vector<float> density = planet.grid.density;
  const auto config = planet.grid.squareConfiguration;
  const std::vector<int> owner = planet.grid.chunkPointsIndex;
  const std::vector<glm::vec4> shading = planet.grid.shading;
  const VoxelChunk intact = planet.chunk;
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Every hit lands on the same intact planet.
    planet.grid.density = density;
    planet.grid.squareConfiguration = config;
    planet.grid.chunkPointsIndex = owner;
    planet.grid.shading = shading;
    planet.chunk = intact;
    const float angle = static_cast<float>(k++ % 16) * 0.3927f;
    const glm::vec2 hit(128.0f + 118.0f * std::cos(angle), 128.0f + 118.0f * std::sin(angle));
    state.ResumeTiming();
    planet.chunk.ObjectImpact(hit, 5.0f, 1.0f);
    planet.chunk.GenerateObject();
  }
}
BENCHMARK(BM_ImpactRadius5AndRebuild)->Unit(benchmark::kMicrosecond);

bool DumpField(const std::string& path) {
  BenchPlanet planet;
  const VoxelGrid& g = planet.grid;
  const int w = g.sizeX + 1, h = g.sizeY + 1;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&w), sizeof w);
  out.write(reinterpret_cast<const char*>(&h), sizeof h);
  // Row-major by y, so the peers see the same picture the planet is.
  std::vector<float> rows(static_cast<size_t>(w) * h);
  std::vector<unsigned char> mask(rows.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int i = g.GetIndex(x, y);
      rows[static_cast<size_t>(y) * w + x] = g.density[i];
      mask[static_cast<size_t>(y) * w + x] = g.density[i] > g.isoSurface ? 1 : 0;
    }
  out.write(reinterpret_cast<const char*>(rows.data()), static_cast<std::streamsize>(rows.size() * sizeof(float)));
  out.write(reinterpret_cast<const char*>(mask.data()), static_cast<std::streamsize>(mask.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--dump-field=", 13) == 0) return DumpField(argv[i] + 13) ? 0 : 1;
  benchmark::AddCustomContext("BM_FullRebuild", "GenerateObject of a 257 x 257 planet from a fully stale grid: configuration, detach, voxel pass, commit (CPU side)");
  benchmark::AddCustomContext("BM_ImpactRadius5AndRebuild", "one impact of radius 5 on the rim of the same planet, then GenerateObject");
  benchmark::AddCustomContext("peers", "bench/voxel/compare_peers.py times contourpy, scikit-image and OpenCV on the same field");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
