// The heaviest carve in the game: an antimatter blast on the rim of the 256-pixel rocky planet
// (257 x 257 points) at the test scenario's scale of 0.5. The wave grows to 64 units in two
// seconds; every second frame of 1/60 s it stamps the generated crack pattern into the ring it
// has reached, and the chunk rebuilds at the end of that frame (61 stamps a blast). The cost of
// each stamped frame (stamp and rebuild) is timed; the median and the worst are printed next to
// one full rebuild of the intact planet, with the allocations the frames made once the first
// blast warmed up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/support/BenchPlanet.h"
#include "game/voxel/VoxelChunk.h"
#include "support/AllocationCounter.h"
#include "tests/game/voxel/GeneratedImage.h"
#include "tools/blastgen/BlastCracks.h"
#include "tools/planetgen/PlanetGen.h"

namespace {

constexpr float kScale = 0.5f;         // the test scenario's Terra
constexpr float kBlastRadius = 64.0f;  // world units
constexpr float kGrowth = 0.5f;        // of the radius a second
constexpr float kDt = 1.0f / 60.0f;

VoxelImage Cracks() {
  const blastgen::Image img = blastgen::MakeBlastCracks(128, 0xA17u);
  VoxelImage out;
  out.Resize(img.width, img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const float* p = img.At(x, y);
      out.SetPixel(x, y, {p[0], p[1], p[2], p[3]});
    }
  return out;
}

using Planet = vcbench::BenchPlanet;

struct BlastRun {
  std::vector<double> frameMicros;
  int stamps = 0;
  int allocatingFrames = 0;
  bool report = false;
};

// One blast, frame by frame, as the weapon drives it; `out` collects the cost of every frame.
void Blast(Planet& planet, const VoxelImage& cracks, glm::vec2 centre, BlastRun& out) {
  float distMin = 0.0f, distMax = 0.0f;
  bool delayFrame = true;
  while (distMax < 1.0f) {
    const auto t0 = std::chrono::steady_clock::now();
    distMin = distMax * 0.5f;
    distMax = std::clamp(distMax + kDt * kGrowth, 0.0f, 1.0f);
    const bool run = delayFrame;
    delayFrame = !delayFrame;
    if (run) {
      vc::test::AllocationCounter frameCounter;
      // World units to grid points, as the chunk converts them.
      planet.chunk.ObjectImpactTexture(centre, distMax * kBlastRadius / kScale, distMin * kBlastRadius / kScale, cracks,
                                       kScale, kScale, kDt);
      if (planet.chunk.updateVoxels) planet.chunk.GenerateObject();
      ++out.stamps;
      if (frameCounter.Count() > 0) {
        ++out.allocatingFrames;
        if (out.report) std::printf("  frame %d: %ld allocations, next piece %d\n", out.stamps, frameCounter.Count(), planet.nextIndex);
      }
    }
    // The frames between stamps only move two numbers on; they would make the median.
    if (run) out.frameMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// range(0) 1: every blast on a fresh copy of the intact planet; 0: blast after blast round the
// rim of the same planet, as a player would fire them (copies start their lists at the size
// they hold, so the first kind also counts the lists growing back).
void BM_AntiMatterBlast(benchmark::State& state) {
  const bool fresh = state.range(0) != 0;
  const VoxelImage cracks = Cracks();
  Planet planet;
  const VoxelGrid intactGrid = planet.grid;
  const VoxelChunk intact = planet.chunk;
  const float mid = 128.0f;
  // On the rim, where a shot from beyond the view strikes.
  auto rim = [mid](int k) {
    const float a = 2.39996f * static_cast<float>(k);
    return glm::vec2(mid + 118.0f * std::cos(a), mid + 118.0f * std::sin(a));
  };
  int k = 0;
  BlastRun warm;
  Blast(planet, cracks, rim(k++), warm);  // the first blast sizes every scratch list
  BlastRun all;
  all.frameMicros.reserve(4096);
  all.report = std::getenv("VC_BENCH_REPORT_ALLOCS") != nullptr;
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      planet.grid = intactGrid;
      planet.chunk = intact;
      planet.nextIndex = 2;
      state.ResumeTiming();
    }
    vc::test::AllocationCounter counter;
    const int before = all.stamps;
    Blast(planet, cracks, fresh ? rim(0) : rim(k++), all);
    allocations += counter.Count();
    frames += 2L * (all.stamps - before) - 1;  // every second frame stamps, from the first
  }
  const double median = Median(all.frameMicros);
  const double worst = *std::max_element(all.frameMicros.begin(), all.frameMicros.end());
  const double perFrame = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  state.counters["stamps"] = static_cast<double>(all.stamps) / static_cast<double>(state.iterations());
  state.counters["frame_median_us"] = median;
  state.counters["frame_worst_us"] = worst;
  state.counters["allocs_per_frame"] = perFrame;
  std::printf("antimatter blast (%s): %d stamps; stamped frame median %.1f us, worst %.1f us; %.3f allocations a frame once warm\n",
              fresh ? "fresh planet each time" : "blast after blast", warm.stamps, median, worst,
              perFrame);
}
BENCHMARK(BM_AntiMatterBlast)->Arg(1)->Arg(0)->ArgName("fresh")->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullRebuild257(benchmark::State& state) {
  Planet planet;
  for (auto _ : state) {
    state.PauseTiming();
    for (int p : planet.chunk.objectPoints) planet.grid.squareConfiguration[p] = -1;
    planet.grid.Touch();
    state.ResumeTiming();
    planet.chunk.GenerateObject();
  }
}
BENCHMARK(BM_FullRebuild257)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
