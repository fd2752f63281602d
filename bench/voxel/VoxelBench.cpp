// Rebuild costs of planet grids: the shipped 256-pixel rocky map (257 x 257 points) and the same
// recipe generated at 512 and 1024 pixels. A full rebuild from a stale grid, and impacts of
// radius 5 on the rim each with its rebuild, incremental (the default) or forced full. The
// 256-pixel field is written for the peer script with --dump-field=PATH.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/support/BenchPlanet.h"
#include "game/voxel/ChunkOutline.h"
#include "game/voxel/VoxelChunk.h"
#include "tests/game/voxel/GeneratedImage.h"
#include "tools/planetgen/PlanetGen.h"

namespace {

using vcbench::BenchPlanet;

void BM_FullRebuild(benchmark::State& state) {
  BenchPlanet planet(static_cast<int>(state.range(0)));
  size_t vertices = 0, circles = 0, corners = 0;
  for (auto _ : state) {
    // Making the grid stale is set-up, not rebuild work.
    state.PauseTiming();
    for (int p : planet.chunk.objectPoints) planet.grid.squareConfiguration[p] = -1;
    planet.grid.Touch();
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
BENCHMARK(BM_FullRebuild)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The rocky planet cut along its shipped shatter pattern and split: the cut, the parent's
// rebuild and every piece built by its set-up into a chunk of its own, new each time as in the
// game. Voxel work only (no outlines, physics or meshes).
void BM_ShatterSplit(benchmark::State& state) {
  BenchPlanet planet(256);
  planet.grid.shatter = ToVoxelImage(planetgen::MakeShatter(planetgen::ShippedPlanets()[0]));
  const VoxelGrid intactGrid = planet.grid;
  const VoxelChunk intact = planet.chunk;
  std::vector<std::unique_ptr<VoxelChunk>> pieces;
  std::vector<std::uint64_t> sortBits;
  size_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    planet.grid = intactGrid;
    planet.chunk = intact;
    pieces.clear();
    int next = 2;
    planet.chunk.spawnGroup = [&](std::vector<int>& group) {
      pieces.push_back(std::make_unique<VoxelChunk>());
      SortDistinctPoints(group, sortBits);
      pieces.back()->SpawnObject(planet.grid, group, next++);
    };
    state.ResumeTiming();
    planet.chunk.shatter = true;
    planet.chunk.ApplyShatterCut();
    planet.chunk.GenerateObject();
    count = pieces.size();
  }
  state.counters["pieces"] = static_cast<double>(count);
}
BENCHMARK(BM_ShatterSplit)->Unit(benchmark::kMicrosecond);

// Every shipped planet whole, and the pieces its shatter pattern cuts it into, each as the
// surface cells its collider is built from.
struct OutlineInputs {
  struct Body {
    VoxelGrid grid;
    std::vector<std::vector<int>> pieces;  // surface cells of each piece
    std::vector<int> whole;
  };
  std::vector<std::unique_ptr<Body>> bodies;

  OutlineInputs() {
    for (const planetgen::PlanetRecipe& recipe : planetgen::ShippedPlanets()) {
      auto body = std::make_unique<Body>();
      const VoxelImage map = ToVoxelImage(planetgen::MakeMap(recipe));
      body->grid.Initialise({map.width, map.height});
      body->grid.cracks = ToVoxelImage(planetgen::MakeCracks(recipe));
      body->grid.shatter = ToVoxelImage(planetgen::MakeShatter(recipe));
      std::vector<int> points;
      body->grid.FillFromMap(map, points);
      std::vector<std::unique_ptr<VoxelChunk>> chunks;
      int next = 2;
      VoxelChunk planet;
      planet.spawnGroup = [&](std::vector<int>& group) {
        chunks.push_back(std::make_unique<VoxelChunk>());
        std::sort(group.begin(), group.end());
        chunks.back()->SpawnObject(body->grid, group, next++);
      };
      planet.SpawnObject(body->grid, points, 1);
      planet.GenerateObject();
      planet.SurfaceCells(body->whole);
      planet.shatter = true;
      planet.ApplyShatterCut();
      planet.GenerateObject();
      for (const auto& c : chunks) {
        if (c->destroyRequested) continue;
        body->pieces.emplace_back();
        c->SurfaceCells(body->pieces.back());
      }
      bodies.push_back(std::move(body));
    }
  }
  static const OutlineInputs& Get() {
    static const OutlineInputs inputs;
    return inputs;
  }
};

// The collider outlines of a shatter frame: every piece of every shipped planet, each into its
// own outline, warm as a game's second shatter would find them.
void BM_OutlineShatterPieces(benchmark::State& state) {
  const OutlineInputs& in = OutlineInputs::Get();
  std::vector<ChunkOutline> outlines;
  for (const auto& b : in.bodies) outlines.resize(outlines.size() + b->pieces.size());
  size_t segments = 0, polygons = 0;
  for (auto _ : state) {
    size_t k = 0;
    segments = polygons = 0;
    for (const auto& b : in.bodies)
      for (const std::vector<int>& cells : b->pieces) {
        outlines[k].Build(b->grid, cells);
        segments += outlines[k].surfaceSegments();
        polygons += outlines[k].polygonCount();
        ++k;
      }
    benchmark::DoNotOptimize(outlines.data());
  }
  state.counters["pieces"] = static_cast<double>(outlines.size());
  state.counters["segments"] = static_cast<double>(segments);
  state.counters["polygons"] = static_cast<double>(polygons);
}
BENCHMARK(BM_OutlineShatterPieces)->Unit(benchmark::kMicrosecond);

// The outline of every shipped planet whole, as a rebuild during carving makes it.
void BM_OutlineWholePlanets(benchmark::State& state) {
  const OutlineInputs& in = OutlineInputs::Get();
  std::vector<ChunkOutline> outlines(in.bodies.size());
  size_t segments = 0, polygons = 0;
  for (auto _ : state) {
    segments = polygons = 0;
    for (size_t k = 0; k < in.bodies.size(); ++k) {
      outlines[k].Build(in.bodies[k]->grid, in.bodies[k]->whole);
      segments += outlines[k].surfaceSegments();
      polygons += outlines[k].polygonCount();
    }
    benchmark::DoNotOptimize(outlines.data());
  }
  state.counters["planets"] = static_cast<double>(outlines.size());
  state.counters["segments"] = static_cast<double>(segments);
  state.counters["polygons"] = static_cast<double>(polygons);
}
BENCHMARK(BM_OutlineWholePlanets)->Unit(benchmark::kMicrosecond);

// Hits walk round the rim by the golden angle, so that each lands on fresh ground; every 64 hits
// the intact planet comes back (untimed).
void BM_ImpactRadius5AndRebuild(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const bool incremental = state.range(1) != 0;
  BenchPlanet planet(size);
  planet.chunk.incrementalRebuilds = incremental;
  const VoxelGrid intactGrid = planet.grid;
  const VoxelChunk intact = planet.chunk;
  const float mid = static_cast<float>(size) / 2.0f;
  const float reach = mid * (118.0f / 128.0f);
  int k = 0;
  long incrementalCount = 0, rebuilds = 0;
  for (auto _ : state) {
    if (k % 64 == 0 && k > 0) {
      state.PauseTiming();
      planet.grid = intactGrid;
      planet.chunk = intact;
      planet.nextIndex = 2;
      state.ResumeTiming();
    }
    const float angle = static_cast<float>(k++) * 2.39996f;
    const glm::vec2 hit(mid + reach * std::cos(angle), mid + reach * std::sin(angle));
    planet.chunk.ObjectImpact(hit, 5.0f, 1.0f);
    planet.chunk.GenerateObject();
    incrementalCount += planet.chunk.rebuiltIncrementally ? 1 : 0;
    ++rebuilds;
  }
  state.counters["incremental"] = rebuilds ? static_cast<double>(incrementalCount) / static_cast<double>(rebuilds) : 0.0;
}
BENCHMARK(BM_ImpactRadius5AndRebuild)
    ->ArgsProduct({{256, 512, 1024}, {1, 0}})
    ->ArgNames({"size", "incremental"})
    ->Unit(benchmark::kMicrosecond);

// Prints each hit's cost as a share of the full rebuild of the same planet (medians when the
// run repeats).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")) continue;
      if (r.run_type == Run::RT_Iteration && r.repetitions > 1) continue;
      times_[r.run_name.str()] = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (int size : {256, 512, 1024}) {
      const std::string full = "BM_FullRebuild/" + std::to_string(size);
      if (!times_.count(full)) continue;
      for (int incremental : {1, 0}) {
        const std::string hit =
            "BM_ImpactRadius5AndRebuild/size:" + std::to_string(size) + "/incremental:" + std::to_string(incremental);
        if (!times_.count(hit)) continue;
        std::printf("%4d pixels: impact of radius 5 and its %s rebuild / full rebuild = %.3f\n", size,
                    incremental ? "incremental" : "full", times_[hit] / times_[full]);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

bool DumpField(const std::string& path) {
  BenchPlanet planet(256);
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
  benchmark::AddCustomContext("BM_FullRebuild", "GenerateObject of a rocky planet of N pixels from a fully stale grid: configuration, detach, voxel pass, commit (CPU side)");
  benchmark::AddCustomContext("BM_ImpactRadius5AndRebuild", "one impact of radius 5 on the rim of the same planet, then GenerateObject, incremental or forced full");
  benchmark::AddCustomContext("BM_ShatterSplit", "the same planet cut along its shatter pattern and split into new chunks: cut, parent rebuild, every piece's set-up");

  benchmark::AddCustomContext("BM_Outline*", "ChunkOutline::Build of every shipped planet's shatter pieces, and of the planets whole, from their surface cells");
  benchmark::AddCustomContext("peers", "bench/voxel/compare_peers.py times contourpy, scikit-image and OpenCV on the same field");
  // Another format asked for on the command line gets the stock reporter (Initialize takes the
  // flag out of argv, so look first).
  bool plain = true;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_format", 18) == 0 && std::strcmp(argv[i], "--benchmark_format=console") != 0)
      plain = false;
  benchmark::Initialize(&argc, argv);
  // Colour only on a terminal, as the stock console reporter does by default.
  RatioReporter console(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Defaults : benchmark::ConsoleReporter::OO_Tabular);
  if (plain)
    benchmark::RunSpecifiedBenchmarks(&console);
  else
    benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
