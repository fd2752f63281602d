// The piloted fighter's laser on the 256-pixel rocky planet (257 x 257 points) at the test
// scenario's scale of 0.5: every physics step (50 a second) it cuts a circle of 4 units where
// its ray meets the rock and the chunk is rebuilt at once, so the next step's ray already
// passes through the cut. A run is three seconds of firing: the beam bores in from the rim
// and sweeps sideways as the ship turns. Each step's cost (cut and rebuild) is timed; the
// median and the worst are printed next to the 400 us goal for one rebuild.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/voxel/VoxelChunk.h"
#include "tests/game/voxel/GeneratedImage.h"
#include "tools/planetgen/PlanetGen.h"

namespace {

constexpr float kLaserScale = 0.5f;      // the test scenario's Terra
constexpr float kLaserRadius = 4.0f;     // world units, as the laser cuts
constexpr float kLaserIntensity = 10.0f;
constexpr int kLaserSteps = 150;         // three seconds at 50 steps a second
constexpr double kRebuildGoalMicros = 400.0;

struct LaserPlanet {
  VoxelGrid grid;
  VoxelChunk chunk;
  VoxelChunk piece;
  int nextIndex = 2;
  std::vector<int> points;
  LaserPlanet() {
    const planetgen::PlanetRecipe recipe = planetgen::ShippedPlanets()[0];  // rocky_256
    const VoxelImage map = ToVoxelImage(planetgen::MakeMap(recipe));
    grid.Initialise({map.width, map.height});
    grid.cracks = ToVoxelImage(planetgen::MakeCracks(recipe));
    grid.FillFromMap(map, points);
    chunk.spawnGroup = [this](std::vector<int>& group) { piece.SpawnObject(grid, group, nextIndex++); };
    chunk.SpawnObject(grid, points, 1);
    chunk.GenerateObject();
  }
};

double LaserMedian(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One burst of firing from `angle` round the rim: the hit point bores in a grid point a step
// while the beam swings through 20 degrees.
void Fire(LaserPlanet& planet, float angle, std::vector<double>& micros) {
  const float mid = 128.0f;
  const float radius = kLaserRadius / kLaserScale;
  for (int i = 0; i < kLaserSteps; ++i) {
    const float a = angle + glm::radians(20.0f) * static_cast<float>(i) / kLaserSteps;
    const float depth = 120.0f - static_cast<float>(i) * 0.5f;
    const glm::vec2 hit(mid + depth * std::cos(a), mid + depth * std::sin(a));
    const auto t0 = std::chrono::steady_clock::now();
    planet.chunk.ObjectImpact(hit, radius, kLaserIntensity);
    if (planet.chunk.updateVoxels) planet.chunk.GenerateObject();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
}

void BM_PilotLaserImmediateRebuilds(benchmark::State& state) {
  LaserPlanet planet;
  const VoxelGrid intactGrid = planet.grid;
  const VoxelChunk intact = planet.chunk;
  std::vector<double> warm;
  Fire(planet, 0.0f, warm);  // sizes every scratch list
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(kLaserSteps) * 64);
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    planet.grid = intactGrid;
    planet.chunk = intact;
    planet.nextIndex = 2;
    state.ResumeTiming();
    Fire(planet, 2.39996f * static_cast<float>(k++), micros);
  }
  const double median = LaserMedian(micros);
  const double worst = *std::max_element(micros.begin(), micros.end());
  state.counters["step_median_us"] = median;
  state.counters["step_worst_us"] = worst;
  std::printf("pilot laser, %d immediate rebuilds a burst (50 a second): step median %.1f us, worst %.1f us; goal %.0f us\n",
              kLaserSteps, median, worst, kRebuildGoalMicros);
}
BENCHMARK(BM_PilotLaserImmediateRebuilds)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
