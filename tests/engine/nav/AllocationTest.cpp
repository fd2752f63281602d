// Once warm, a request and its delivery allocate nothing, on either thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "NavFixture.h"
#include "engine/nav/NavSystem.h"

namespace {
// Counts calls from every thread, so work done on the worker is included. It is
// constant-initialised and thus ready even for allocations made before main.
std::atomic<long> g_allocations{0};
}

// The sanitizers own operator new; the count is taken in the other builds.
#if defined(__SANITIZE_ADDRESS__)
#define VC_COUNT_ALLOCATIONS 0
#else
#define VC_COUNT_ALLOCATIONS 1
// Not inlined: at -O3 GCC would see malloc() and free() meet operator new and delete and warn.
__attribute__((noinline)) void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be mistaken for running out of memory, so an empty
  // request asks for one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace nav_test {
namespace {

// The parameter decides whether the nav system uses its worker thread.
class NavAllocation : public ::testing::TestWithParam<bool> {};

TEST_P(NavAllocation, RequestsAndDeliveriesDoNotAllocateOnceWarm) {
  if (!VC_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
  World world({
      "................................",
      "..####.........#######..........",
      ".....#...............#....###...",
      ".....#######.........#......#...",
      "...........#....######......#...",
      "...........#................#...",
      "..##########........#########...",
      "................................",
  });
  engine::NavSystemConfig config;
  config.grid = world.Config();
  config.useWorker = GetParam();
  config.samplesPerFrame = 64;
  engine::NavSystem nav(config);
  nav.SetSampler(world.Sampler());
  nav.Rescan();
  int delivered = 0;
  // One full cycle: 24 requests, a change to part of the grid, a wait for the searches, then the
  // Tick that hands out the results. Each round repeats the same end points, so later rounds
  // should need no more room than the first ones.
  auto round = [&] {
    for (int i = 0; i < 24; ++i) {
      const glm::vec2 from{0.5f + float(i % 4), 0.5f + float(i % 8)}, to{31.5f - float(i % 5), 7.5f - float(i % 3)};
      nav.RequestPath(from, to, engine::ObjectId{}, [&delivered](const engine::NavPath&) { ++delivered; });
    }
    nav.UpdateBox({10, 2}, {14, 5});
    nav.WaitForIdle();
    nav.Tick();
  };
  // The warm-up rounds let buffers grow to their working size before the count is read.
  for (int i = 0; i < 4; ++i) round();
  const long before = g_allocations.load();
  for (int i = 0; i < 10; ++i) round();
  EXPECT_EQ(g_allocations.load() - before, 0);
  // 4 warm-up and 10 measured rounds of 24 requests. Without this check, a system that dropped
  // requests could pass by doing nothing.
  EXPECT_EQ(delivered, 14 * 24);
}

INSTANTIATE_TEST_SUITE_P(WorkerAndInline, NavAllocation, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Worker" : "Inline"; });

}  // namespace
}  // namespace nav_test
