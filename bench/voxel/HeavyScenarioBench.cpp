// The heavy scenario: the test scenario's seven planets all shattered at once, then impacts
// carving the pieces every third frame, headless on the null device. Prints the worst frame of
// the shatter (the planets split over a few frames; the three worst by phase), the median, 99th
// percentile and worst frame of the carving, the allocations per frame, and what the world
// holds (chunks, density, collider shapes). Each run once with chunk colliders made of a
// circle per surface cell (the older ring, the yardstick) and with the outline's polygons,
// once as the pieces of a split were handled before (each rebuilt whole again on its first
// detach check, mesh and collider set again) and once as now.
// Pin it to one core: taskset -c 2 bench_heavy. VC_TRAP_ALLOC=print lists where the warm
// frames still allocate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "bench/support/HeadlessGame.h"
#include "engine/physics/CustomCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/content/ScriptCommands.h"
#include "game/voxel/VoxelObject.h"
#include "support/AllocationCounter.h"

namespace {

struct HeavyWorld {
  size_t chunks = 0;
  long density = 0;
  long shapes = 0;
};

HeavyWorld Census(engine::Engine& engine, std::vector<VoxelObject*>& scratch) {
  scratch.clear();
  engine.FindObjectsOfType(scratch);
  HeavyWorld w;
  for (VoxelObject* c : scratch) {
    if (c->sceneObject().pendingDestroy()) continue;
    ++w.chunks;
    w.density += c->totalDensity();
    if (c->customCollider) w.shapes += c->customCollider->shapeCount();
  }
  return w;
}

// A fingerprint of every live chunk (name, number, owned points, density, mesh, collider
// polygons, and where its body is and how it moves), independent of the order the engine lists them in: two runs that split and carve
// alike print the same one.
std::uint64_t WorldDigest(engine::Engine& engine, std::vector<VoxelObject*>& scratch) {
  scratch.clear();
  engine.FindObjectsOfType(scratch);
  std::uint64_t sum = 0;
  for (VoxelObject* c : scratch) {
    if (c->sceneObject().pendingDestroy()) continue;
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t bytes) {
      const auto* p = static_cast<const unsigned char*>(data);
      for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    const VoxelChunk& core = c->core();
    mix(c->sceneObject().name().data(), c->sceneObject().name().size());
    mix(&core.objectIndex, sizeof core.objectIndex);
    mix(&core.totalDensity, sizeof core.totalDensity);
    mix(core.objectPoints.data(), core.objectPoints.size() * sizeof(int));
    mix(core.meshVertices.data(), core.meshVertices.size() * sizeof(glm::vec3));
    mix(core.meshTriangles.data(), core.meshTriangles.size() * sizeof(int));
    mix(c->outline().points().data(), c->outline().points().size() * sizeof(glm::vec2));
    if (c->rb) {
      const glm::vec2 motion[2] = {c->rb->worldCentreOfMass(), c->rb->velocity()};
      mix(motion, sizeof motion);
    }
    sum += h;
  }
  return sum;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void BM_HeavyScenario(benchmark::State& state) {
  const bool circles = state.range(0) == 0;
  const bool olderSplit = state.range(0) == 2;
  VoxelObject::circleColliders = circles;
  VoxelObject::reapplyUnchangedShapes = olderSplit;
  VoxelChunk::wholeBoxOnDestroy = olderSplit;
  vcbench::HeadlessGame game;
  engine::Engine& engine = game.engine();
  std::vector<VoxelObject*> chunks;
  auto frame = [&] { return game.Frame(); };
  for (int i = 0; i < 60; ++i) frame();
  const HeavyWorld whole = Census(engine, chunks);
  for (VoxelObject* c : chunks) c->ShatterPlanet();
  std::vector<double> shatterFrames;
  std::vector<engine::FrameTimings> shatterPhases;
  int splitFrames = 0;
  // The planets finish shattering together about five seconds later and split over the next
  // few frames; every frame of the wait is kept, so the worst are the splits and what follows.
  size_t before = whole.chunks;
  for (int i = 0; i < 420; ++i) {
    shatterFrames.push_back(frame());
    shatterPhases.push_back(engine.lastFrameTimings());
    const size_t now = Census(engine, chunks).chunks;
    splitFrames += now > before + 2;
    before = now;
  }
  const HeavyWorld split = Census(engine, chunks);
  std::fprintf(stderr, "after the split: world %016llx\n", static_cast<unsigned long long>(WorldDigest(engine, chunks)));
  std::vector<size_t> worst(shatterFrames.size());
  std::iota(worst.begin(), worst.end(), size_t{0});
  std::sort(worst.begin(), worst.end(), [&](size_t a, size_t b) { return shatterFrames[a] > shatterFrames[b]; });
  for (size_t k = 0; k < std::min<size_t>(3, worst.size()); ++k) {
    using P = engine::FramePhase;
    const engine::FrameTimings& t = shatterPhases[worst[k]];
    std::fprintf(stderr, "frame %zu: total %.2f ms; physics %.2f, routines %.2f, late %.2f, destroy %.2f, render %.2f\n",
                 worst[k], shatterFrames[worst[k]], t[P::Physics], t[P::Routines], t[P::LateUpdate], t[P::Destroy],
                 t[P::Render]);
  }
  std::vector<double> carving, physics, lateUpdate;
  std::vector<long> allocations;
  // Room for every frame up front: the counter is live while a frame's figures are stored.
  for (auto* v : {&carving, &physics, &lateUpdate}) v->reserve(900);
  allocations.reserve(900);
  int impacts = 0;
  // VC_TRAP_ALLOC (see AllocationCounter) is held back until the carving is warm.
  const std::string trace = std::getenv("VC_TRAP_ALLOC") ? std::getenv("VC_TRAP_ALLOC") : "";
  unsetenv("VC_TRAP_ALLOC");
  for (auto _ : state) {
    for (int i = 0; i < 900; ++i) {
      if (i % 3 == 0) {
        chunks.clear();
        engine.FindObjectsOfType(chunks);
        if (!chunks.empty()) {
          const VoxelObject* target = chunks[static_cast<size_t>(i / 3 * 7) % chunks.size()];
          const glm::vec3 p = target->transform().position();
          impacts += ImpactAt(glm::vec2(p.x, p.y), 3.0f, 2.0f) > 0;
        }
      }
      if (i == 300 && !trace.empty()) setenv("VC_TRAP_ALLOC", trace.c_str(), 1);
      vc::test::AllocationCounter counter;
      carving.push_back(frame());
      allocations.push_back(counter.Count());
      physics.push_back(engine.lastFrameTimings()[engine::FramePhase::Physics]);
      lateUpdate.push_back(engine.lastFrameTimings()[engine::FramePhase::LateUpdate]);
    }
  }
  std::fprintf(stderr, "after the carving: world %016llx\n", static_cast<unsigned long long>(WorldDigest(engine, chunks)));
  const HeavyWorld end = Census(engine, chunks);
  const engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::Current();
  state.counters["shatter_ms"] = Percentile(shatterFrames, 1.0);
  state.counters["split_frames"] = splitFrames;
  state.counters["median_ms"] = Percentile(carving, 0.5);
  state.counters["p99_ms"] = Percentile(carving, 0.99);
  state.counters["worst_ms"] = Percentile(carving, 1.0);
  state.counters["physics_median_ms"] = Percentile(physics, 0.5);
  state.counters["late_median_ms"] = Percentile(lateUpdate, 0.5);
  std::vector<double> a(allocations.begin(), allocations.end());
  state.counters["median_allocs"] = Percentile(a, 0.5);
  state.counters["frames_allocating"] =
      static_cast<double>(std::count_if(allocations.begin(), allocations.end(), [](long n) { return n > 0; }));
  state.counters["chunks_whole"] = static_cast<double>(whole.chunks);
  state.counters["density_whole"] = static_cast<double>(whole.density);
  state.counters["chunks_split"] = static_cast<double>(split.chunks);
  state.counters["density_split"] = static_cast<double>(split.density);
  state.counters["shapes_split"] = static_cast<double>(split.shapes);
  state.counters["chunks_end"] = static_cast<double>(end.chunks);
  state.counters["density_end"] = static_cast<double>(end.density);
  state.counters["shapes_end"] = static_cast<double>(end.shapes);
  state.counters["impacts"] = impacts;
  state.counters["colliders"] = world ? static_cast<double>(world->colliderCount()) : 0.0;
  state.SetLabel(circles      ? "a circle per surface cell (yardstick)"
                 : olderSplit ? "outline polygons, every piece rebuilt again after the split (before)"
                              : "outline polygons");
  VoxelObject::circleColliders = false;
  VoxelObject::reapplyUnchangedShapes = false;
  VoxelChunk::wholeBoxOnDestroy = false;
}
// The shatter alone, over fresh loads of the scenario: the worst and second worst frame of the
// seven seconds from the shatter on (the splits and the frames after them), as medians over the
// iterations (one run is too noisy to quote), and how many frames the splits took. Every planet
// at once (0), or only the largest (1).
void BM_ShatterFrame(benchmark::State& state) {
  const bool largestOnly = state.range(0) == 1;
  std::vector<double> worstFrames, secondFrames, splitFrames;
  std::vector<VoxelObject*> chunks;
  for (auto _ : state) {
    vcbench::HeadlessGame game;
    engine::Engine& engine = game.engine();
    auto frame = [&] { return game.Frame(); };
    for (int i = 0; i < 60; ++i) frame();
    size_t before = Census(engine, chunks).chunks;
    if (largestOnly) {
      (*std::max_element(chunks.begin(), chunks.end(), [](const VoxelObject* a, const VoxelObject* b) {
        return a->totalDensity() < b->totalDensity();
      }))->ShatterPlanet();
    } else {
      for (VoxelObject* c : chunks) c->ShatterPlanet();
    }
    std::vector<double> frames;
    int splits = 0;
    for (int i = 0; i < 420; ++i) {
      frames.push_back(frame());
      const size_t now = Census(engine, chunks).chunks;
      splits += now > before + 2;
      before = now;
    }
    std::sort(frames.rbegin(), frames.rend());
    worstFrames.push_back(frames[0]);
    secondFrames.push_back(frames[1]);
    splitFrames.push_back(splits);
  }
  state.counters["shatter_ms"] = Percentile(worstFrames, 0.5);
  state.counters["second_ms"] = Percentile(secondFrames, 0.5);
  state.counters["split_frames"] = Percentile(splitFrames, 0.5);
}
BENCHMARK(BM_ShatterFrame)->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_HeavyScenario)->Arg(0)->Arg(2)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
