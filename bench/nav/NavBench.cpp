// Path search on the peer comparison's grids, the request pipeline under load, and the cost
// of a frame's slice of sampling against a physics world.
//   bench_nav peers <inputs dir> <256|512>          searches, one line each, in the peers' format
//   bench_nav pipeline <inputs dir> [rate] [seconds] requests at a steady rate over 60 Hz frames
//   bench_nav [google benchmark flags]              sampling slices, smoothing
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Core.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/GridSearch.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/PathSmoothing.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace {

using Clock = std::chrono::steady_clock;
// Volatile, so the compiler has to carry out each write and can't drop the searches whose costs
// are added here.
volatile double g_sink = 0;

// Reads n raw elements in the machine's own byte order. A missing or short file gives false,
// though `out` has been resized to n by then; bytes beyond the n elements are ignored.
template <class T>
bool Load(const std::string& path, size_t n, std::vector<T>& out) {
  out.resize(n);
  std::ifstream f(path, std::ios::binary);
  return bool(f.read(reinterpret_cast<char*>(out.data()), std::streamsize(n * sizeof(T))));
}

struct Stats {
  double median, p10, p90;
  size_t n;
};
// Takes its samples by value, so sorting leaves the caller's order alone. It needs at least one
// sample, because size() - 1 is unsigned.
Stats Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // Nearest rank, with no interpolation: for five samples p10 is index int(0.4 + 0.5) = 0, the
  // median index 2 and p90 index int(3.6 + 0.5) = 4.
  auto q = [&](double p) { return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))]; };
  return {q(0.5), q(0.1), q(0.9), v.size()};
}

// `blocked` is row by row, n cells a row, and a zero byte means walkable. With n = 256, cell (3,
// 2) is byte 2 * 256 + 3 = 515.
engine::GridGraph GridFromOccupancy(const std::vector<uint8_t>& blocked, int n) {
  engine::GridGraph g({{0.0f, 0.0f}, 1.0f, n, n});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) g.SetWalkable({x, y}, blocked[size_t(y) * size_t(n) + size_t(x)] == 0);
  return g;
}

// The time budget applies to each of the three timed stages (A*, jump points, smoothing)
// separately, so a run takes at least three times `budgetSeconds`.
int RunPeers(const std::string& dir, int n, double budgetSeconds) {
  std::vector<uint8_t> blocked;
  std::vector<int32_t> pairs;
  const std::string side = std::to_string(n);
  if (!Load(dir + "/grid" + side + ".u8", size_t(n) * size_t(n), blocked) ||
      !Load(dir + "/pairs" + side + ".i32", 800, pairs)) {
    std::fprintf(stderr, "cannot read the grid%s inputs in %s\n", side.c_str(), dir.c_str());
    return 1;
  }
  const engine::GridGraph graph = GridFromOccupancy(blocked, n);
  const int count = 200;
  // The search object and the cell buffer are shared by all queries in both modes, so the timings
  // show repeated use and not first-time setup.
  engine::GridSearch search;
  std::vector<engine::GridCell> cells;
  for (auto mode : {engine::GridSearch::Mode::AStar, engine::GridSearch::Mode::JumpPoints}) {
    // Each query is four consecutive integers, start x, y and goal x, y: query 2 reads entries 8
    // to 11. That is why 200 queries need the 800 values loaded above.
    auto query = [&](int i) {
      return search.FindPath(graph, {pairs[4 * i], pairs[4 * i + 1]}, {pairs[4 * i + 2], pairs[4 * i + 3]}, cells, mode);
    };
    double cost = 0;
    size_t expanded = 0, failed = 0;
    // Totals come from a pass of their own, outside the clock, so that the bookkeeping doesn't
    // weigh on the timed rounds.
    for (int i = 0; i < count; ++i) {
      const auto r = query(i);
      cost += r.cost();
      expanded += r.expanded;
      failed += r.found ? 0 : 1;
    }
    // Two untimed passes let caches and reused buffers settle before the first sample.
    for (int w = 0; w < 2; ++w)
      for (int i = 0; i < count; ++i) g_sink = g_sink + query(i).cost();
    std::vector<double> rounds;
    const auto end = Clock::now() + std::chrono::duration<double>(budgetSeconds);
    // The clock is checked only between rounds: a started round always finishes, and at least five
    // run even with a budget of zero.
    while (rounds.size() < 5 || Clock::now() < end) {
      const auto t0 = Clock::now();
      for (int i = 0; i < count; ++i) g_sink = g_sink + query(i).cost();
      // A sample is the mean over one round, so p10 and p90 show the spread between rounds and not
      // between easy and hard queries. A round of 3,000 us counts as 15 us.
      rounds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / count);
    }
    const Stats s = Summarise(rounds);
    const bool jump = mode == engine::GridSearch::Mode::JumpPoints;
    std::printf("%-34s %-22s median_us=%10.2f  p10=%9.2f  p90=%9.2f  reps=%-6zu [%s; sum_cost=%.3f expanded/query=%zu "
                "no_path=%zu]\n",
                (std::string("astar.grid") + side + (jump ? ".nav.jump_points" : ".nav.astar")).c_str(), "engine/nav",
                s.median, s.p10, s.p90, s.n,
                jump ? "8-conn no corner cutting, jump points over the stamped A*"
                     : "8-conn no corner cutting, octile h, stamped nodes, 4-ary heap, equal f newest first",
                cost, expanded / count, failed);
    std::fflush(stdout);
  }
  // Smoothing is a separate step; time it on its own over the jump-point paths.
  std::vector<std::vector<engine::GridCell>> paths(count);
  // The paths are found before the clock starts and kept, so the rounds below time smoothing
  // alone.
  for (int i = 0; i < count; ++i)
    search.FindPath(graph, {pairs[4 * i], pairs[4 * i + 1]}, {pairs[4 * i + 2], pairs[4 * i + 3]}, paths[size_t(i)],
                    engine::GridSearch::Mode::JumpPoints);
  std::vector<glm::vec2> waypoints;
  size_t points = 0;
  auto smoothAll = [&] {
    // Reset on each pass, so that after the last round it holds one pass's waypoints and dividing
    // by `count` gives the mean per path.
    points = 0;
    for (int i = 0; i < count; ++i) {
      const auto& c = paths[size_t(i)];
      engine::SmoothPath(graph, c, graph.CellCentre(c.front()), graph.CellCentre(c.back()), waypoints);
      points += waypoints.size();
    }
  };
  std::vector<double> rounds;
  const auto end = Clock::now() + std::chrono::duration<double>(budgetSeconds);
  while (rounds.size() < 5 || Clock::now() < end) {
    const auto t0 = Clock::now();
    smoothAll();
    rounds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / count);
  }
  const Stats s = Summarise(rounds);
  std::printf("%-34s %-22s median_us=%10.2f  p10=%9.2f  p90=%9.2f  reps=%-6zu [line-of-sight string pulling of the "
              "jump-point paths; waypoints/path=%.1f]\n",
              (std::string("astar.grid") + side + ".nav.smooth").c_str(), "engine/nav", s.median, s.p10, s.p90, s.n,
              double(points) / count);
  return 0;
}

// Requests at `rate` a second, spread over 60 Hz frames paced in real time; each frame the
// main thread makes its requests and runs the system's phase 1 (delivery, no sampling) and
// phase 9 (waking the worker).
int RunPipeline(const std::string& dir, double rate, double seconds) {
  const int n = 256;
  std::vector<uint8_t> blocked;
  std::vector<int32_t> pairs;
  if (!Load(dir + "/grid256.u8", size_t(n) * size_t(n), blocked) || !Load(dir + "/pairs256.i32", 800, pairs)) {
    std::fprintf(stderr, "cannot read the grid256 inputs in %s\n", dir.c_str());
    return 1;
  }
  engine::NavSystemConfig config;
  config.grid = {{0.0f, 0.0f}, 1.0f, n, n};
  engine::NavSystem nav(config);
  const engine::GridGraph source = GridFromOccupancy(blocked, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) nav.SetWalkable({x, y}, source.IsWalkable({x, y}));
  nav.PublishGrid();

  const double frame = 1.0 / 60.0;
  const int frames = int(seconds / frame);
  std::vector<double> mainUs;
  std::vector<int> latency;
  // Reserved up front so that growing these vectors doesn't show in the frame times; `latency` is
  // appended to by callbacks while the clock runs.
  mainUs.reserve(size_t(frames));
  latency.reserve(size_t(rate * seconds) + 16);
  // `frameNo` is declared outside the loop because the delivery callbacks read it by reference to
  // learn the frame they arrive in.
  int frameNo = 0, made = 0, delivered = 0, next = 0;
  double owed = 0;
  auto nextFrame = Clock::now();
  // Up to 30 further frames make no requests and only drain what is in flight; they are left out
  // of `mainUs`.
  for (frameNo = 0; frameNo < frames + 30; ++frameNo) {
    // The deadline advances from the previous deadline, not from the current time, so a late
    // wake-up doesn't push back the frames after it.
    nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame));
    const auto t0 = Clock::now();
    if (frameNo < frames) {
      // `owed` carries the fraction of a request to the next frame: at 90 a second each frame adds
      // 1.5, so frames make 1 and 2 requests in turn.
      for (owed += rate * frame; owed >= 1.0; owed -= 1.0, ++made) {
        const int i = next++ % 200;
        const int askedIn = frameNo;
        // Cells are one unit wide, so adding 0.5 aims at the centre: cell 7 becomes 7.5. `askedIn`
        // is captured by value to keep the frame of the request while `frameNo` moves on.
        nav.RequestPath(glm::vec2(float(pairs[4 * i]) + 0.5f, float(pairs[4 * i + 1]) + 0.5f),
                        glm::vec2(float(pairs[4 * i + 2]) + 0.5f, float(pairs[4 * i + 3]) + 0.5f), engine::ObjectId{},
                        [&, askedIn](const engine::NavPath& p) {
                          ++delivered;
                          latency.push_back(frameNo - askedIn);
                        });
      }
    }
    nav.Tick();
    nav.EndOfFrame();
    if (frameNo < frames) mainUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    if (frameNo >= frames && nav.inFlight() == 0) break;
    std::this_thread::sleep_until(nextFrame);
  }
  const Stats m = Summarise(mainUs);
  std::sort(latency.begin(), latency.end());
  // Sorts a copy and truncates the index: with 180 frames it is int(179 * 0.99) = 177, the third
  // slowest.
  const double p99 = mainUs.empty() ? 0 : [&] {
    auto v = mainUs;
    std::sort(v.begin(), v.end());
    return v[size_t(double(v.size() - 1) * 0.99)];
  }();
  // `latency` is sorted by now, so its last entry is the maximum; -1 stands for no deliveries.
  std::printf("%-34s %-22s median_us=%10.2f  p10=%9.2f  p90=%9.2f  reps=%-6zu [main thread per 60 Hz frame at %.0f "
              "requests/s over %.1f s: p99=%.2f us; made=%d delivered=%d; frames from request to delivery: median=%d "
              "max=%d]\n",
              "pipeline.grid256.main_per_frame", "engine/nav", m.median, m.p10, m.p90, m.n, rate, seconds, p99, made,
              delivered, latency.empty() ? -1 : latency[latency.size() / 2], latency.empty() ? -1 : latency.back());

  // What the worker sustains flat out: a burst of requests searched back to back.
  const int burst = 2000;
  const auto t0 = Clock::now();
  for (int k = 0; k < burst; ++k) {
    const int i = k % 200;
    nav.RequestPath(glm::vec2(float(pairs[4 * i]) + 0.5f, float(pairs[4 * i + 1]) + 0.5f),
                    glm::vec2(float(pairs[4 * i + 2]) + 0.5f, float(pairs[4 * i + 3]) + 0.5f), engine::ObjectId{},
                    nullptr);
  }
  // The clock stops only once the system is idle, so the rate includes queueing the burst as well
  // as searching it. The Tick that follows is outside the measured time.
  nav.WaitForIdle();
  const double s = std::chrono::duration<double>(Clock::now() - t0).count();
  nav.Tick();
  std::printf("%-34s %-22s requests_per_s=%10.0f  [%d requests queued at once, searched with jump points and "
              "smoothed on the worker]\n",
              "pipeline.grid256.worker_capacity", "engine/nav", burst / s, burst);
  return 0;
}

// A physics world like a play area: 120 planet-sized and 600 small circles on the
// obstacle layer over 256 x 256 units.
struct PhysicsArea {
  // Built by its member initialiser, so the engine exists before the constructor body adds the
  // system and creates objects.
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  PhysicsArea() {
    engine->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    // A fixed seed gives the same layout on each run, which keeps the slice sizes comparable.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> at(0.0f, 256.0f), big(4.0f, 14.0f), small(0.3f, 1.5f);
    for (int i = 0; i < 720; ++i) {
      auto* o = engine::SceneObject::Create("obstacle");
      o->transform().SetPosition({at(rng), at(rng), 0});
      // Must match the 1 << 8 mask in the sampler below, or the overlaps would find none of these
      // circles.
      o->SetLayer(8);
      o->AddComponent<engine::CircleCollider2D>()->SetRadius(i < 120 ? big(rng) : small(rng));
    }
    engine->Step(0.02f);
  }
};

void BM_SamplingSliceWithPhysicsOverlaps(benchmark::State& state) {
  PhysicsArea area;
  engine::NavSystemConfig config;
  config.grid = {{0.0f, 0.0f}, 1.0f, 256, 256};
  config.samplesPerFrame = int(state.range(0));
  // Without the worker, sampling is measured with no search thread competing for the processor.
  config.useWorker = false;
  engine::NavSystem nav(config);
  // One slot is enough, as the sampler only asks whether anything overlaps.
  std::array<engine::Collider2D*, 1> hit{};
  nav.SetSampler([&hit](glm::vec2 centre, float half) {
    // OverlapBox is given the full size, hence the doubling: a half-extent of 0.5 makes a 1 x 1
    // box.
    return engine::Physics2D::OverlapBox(centre, glm::vec2(2.0f * half), 0.0f, hit, 1 << 8) > 0;
  });
  for (auto _ : state) {
    // Starts a new scan as soon as the last one ends, so that timed ticks keep having cells to
    // sample.
    if (!nav.isScanning()) nav.RescanAsync();
    nav.Tick();
  }
  state.counters["samples_per_frame"] = double(state.range(0));
  // 65,536 is the 256 x 256 cell count: 1,024 samples a frame take 64 frames, 4,096 take 16.
  state.counters["frames_per_256x256_rescan"] = std::ceil(65536.0 / double(state.range(0)));
}
BENCHMARK(BM_SamplingSliceWithPhysicsOverlaps)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace

// The two custom modes are picked before Google Benchmark sees the arguments. With too few
// arguments for a mode, control falls through to the registered benchmarks.
int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "peers") == 0) {
    double budget = 1.5;
    // Text that atof can't parse gives 0, which leaves the five-round minimum in RunPeers.
    if (const char* b = std::getenv("BENCH_SECONDS")) budget = std::atof(b);
    return RunPeers(argv[2], std::atoi(argv[3]), budget);
  }
  if (argc >= 3 && std::strcmp(argv[1], "pipeline") == 0)
    return RunPipeline(argv[2], argc > 3 ? std::atof(argv[3]) : 800.0, argc > 4 ? std::atof(argv[4]) : 3.0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
