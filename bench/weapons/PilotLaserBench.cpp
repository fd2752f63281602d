// The piloted fighter's laser on the 256-pixel rocky planet (257 x 257 points) at the test
// scenario's scale of 0.5: every physics step (50 a second) it cuts a circle of 4 units where
// its ray meets the rock and the chunk is rebuilt at once, so the next step's ray already
// passes through the cut. A burst is three seconds of firing: the beam bores in from the rim
// and sweeps sideways as the ship turns; each burst starts elsewhere on the same planet. Each step's cost (cut and rebuild) is timed; the
// median, the 99th percentile and the worst are printed next to the 400 us goal for one
// rebuild, with the share of steps that took the full passes. The same bursts run twice: with
// the one-group test looking only at the cells next to the cut, and looking further round it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/support/BenchPlanet.h"
#include "game/voxel/VoxelChunk.h"
#include "tests/game/voxel/GeneratedImage.h"
#include "tools/planetgen/PlanetGen.h"

namespace {

constexpr float kLaserScale = 0.5f;      // the test scenario's Terra
constexpr float kLaserRadius = 4.0f;     // world units, as the laser cuts
constexpr float kLaserIntensity = 10.0f;
constexpr int kLaserSteps = 150;         // three seconds at 50 steps a second
constexpr double kRebuildGoalMicros = 400.0;

using LaserPlanet = vcbench::BenchPlanet;

// The value below which `share` of the sorted steps lie.
double LaserQuantile(const std::vector<double>& sorted, double share) {
  if (sorted.empty()) return 0.0;
  const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())));
  return sorted[i];
}

// One burst of firing from `angle` round the rim: the hit point bores in a grid point a step
// while the beam swings through 20 degrees.
void Fire(LaserPlanet& planet, float angle, std::vector<double>& micros, int& fullRebuilds) {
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
    if (!planet.chunk.rebuiltIncrementally) ++fullRebuilds;
  }
}

void PilotLaserBursts(benchmark::State& state, int reach, const char* label) {
  LaserPlanet planet;
  planet.chunk.connectivityReach = reach;
  std::vector<double> warm;
  int fullRebuilds = 0;
  Fire(planet, 0.0f, warm, fullRebuilds);  // sizes every scratch list
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(kLaserSteps) * 64);
  fullRebuilds = 0;
  // The player goes on boring into the same planet, each burst somewhere else round its rim.
  // (A chunk restored by copy would keep no spare room in its lists, and its first growth
  // would be timed as the laser's.)
  int k = 1;
  for (auto _ : state) Fire(planet, 2.39996f * static_cast<float>(k++), micros, fullRebuilds);
  std::sort(micros.begin(), micros.end());
  const double median = LaserQuantile(micros, 0.5), p99 = LaserQuantile(micros, 0.99), worst = micros.back();
  state.counters["step_median_us"] = median;
  state.counters["step_p99_us"] = p99;
  state.counters["step_worst_us"] = worst;
  std::printf("pilot laser, %s, %d immediate rebuilds a burst (50 a second): step median %.1f us, p99 %.1f us, "
              "worst %.1f us; full rebuilds %d of %zu; goal %.0f us\n",
              label, kLaserSteps, median, p99, worst, fullRebuilds, micros.size(), kRebuildGoalMicros);
}

void BM_PilotLaserImmediateRebuilds_NextCellsOnly(benchmark::State& state) {
  PilotLaserBursts(state, 1, "one-group test on the cells next to the cut");
}
void BM_PilotLaserImmediateRebuilds(benchmark::State& state) {
  PilotLaserBursts(state, VoxelChunk().connectivityReach, "one-group test up to 32 cells round the cut");
}
BENCHMARK(BM_PilotLaserImmediateRebuilds_NextCellsOnly)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_PilotLaserImmediateRebuilds)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
