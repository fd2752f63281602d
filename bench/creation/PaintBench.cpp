// A stroke of each brush on a drawn planet (a disc of radius 90), and the map conversion.
// Build and colour strokes rebuild the whole 256 x 256 drawing; heat strokes do not.
#include <benchmark/benchmark.h>

#include "game/creation/PaintCanvas.h"

namespace {

PaintCanvas& Drawn() {
  static PaintCanvas c = [] {
    PaintCanvas p;
    p.Initialise();
    for (int i = 0; i < 2; ++i) p.PaintTexture({0, 0}, 90.0f, 1.0f, PaintType::CraftVoxel, {1, 0, 0, 1}, 1 / 60.0f);
    return p;
  }();
  return c;
}

void BM_Stroke(benchmark::State& state) {
  PaintCanvas c = Drawn();
  const auto type = static_cast<PaintType>(state.range(0));
  float x = -40.0f;
  for (auto _ : state) {
    // Back and forth over the surface, so the mesh keeps changing.
    c.PaintTexture({x, 60.0f}, 10.0f, (static_cast<int>(x) & 1) ? 1.0f : -1.0f, type, {0.2f, 0.6f, 0.3f, 1}, 1 / 60.0f);
    x = x > 40.0f ? -40.0f : x + 1.0f;
    benchmark::DoNotOptimize(c.meshTriangles.data());
  }
}
BENCHMARK(BM_Stroke)->Arg(0)->Arg(1)->Arg(2)->ArgName("brush")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RetrievePlanetMap(benchmark::State& state) {
  VoxelImage map;
  for (auto _ : state) {
    Drawn().RetrievePlanetMap(map);
    benchmark::DoNotOptimize(map.pixels.data());
  }
}
BENCHMARK(BM_RetrievePlanetMap)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
