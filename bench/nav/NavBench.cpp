// Path search on the peer comparison's grids, and the request pipeline under load.
//   bench_nav peers <inputs dir> <256|512>   one line per measurement, in the peers' format
//   bench_nav [google benchmark flags]       the request pipeline and smoothing
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/nav/GridGraph.h"
#include "engine/nav/GridSearch.h"

namespace {

using Clock = std::chrono::steady_clock;
volatile double g_sink = 0;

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
Stats Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  auto q = [&](double p) { return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))]; };
  return {q(0.5), q(0.1), q(0.9), v.size()};
}

engine::GridGraph GridFromOccupancy(const std::vector<uint8_t>& blocked, int n) {
  engine::GridGraph g({{0.0f, 0.0f}, 1.0f, n, n});
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) g.SetWalkable({x, y}, blocked[size_t(y) * size_t(n) + size_t(x)] == 0);
  return g;
}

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
  engine::GridSearch search;
  std::vector<engine::GridCell> cells;
  char lib[64];
  std::snprintf(lib, sizeof lib, "engine/nav %s", __VERSION__);
  for (lib[sizeof lib - 1] = 0; char& c : lib)
    if (c == ' ' && &c > lib + 10) c = '_';
  for (auto mode : {engine::GridSearch::Mode::AStar, engine::GridSearch::Mode::JumpPoints}) {
    auto query = [&](int i) {
      return search.FindPath(graph, {pairs[4 * i], pairs[4 * i + 1]}, {pairs[4 * i + 2], pairs[4 * i + 3]}, cells, mode);
    };
    double cost = 0;
    size_t expanded = 0, failed = 0;
    for (int i = 0; i < count; ++i) {
      const auto r = query(i);
      cost += r.cost();
      expanded += r.expanded;
      failed += r.found ? 0 : 1;
    }
    for (int w = 0; w < 2; ++w)
      for (int i = 0; i < count; ++i) g_sink = g_sink + query(i).cost();
    std::vector<double> rounds;
    const auto end = Clock::now() + std::chrono::duration<double>(budgetSeconds);
    while (rounds.size() < 5 || Clock::now() < end) {
      const auto t0 = Clock::now();
      for (int i = 0; i < count; ++i) g_sink = g_sink + query(i).cost();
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
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "peers") == 0) {
    double budget = 1.5;
    if (const char* b = std::getenv("BENCH_SECONDS")) budget = std::atof(b);
    return RunPeers(argv[2], std::atoi(argv[3]), budget);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
