// Cost of raising a class-wide event, each listener called through the guard.
#include <benchmark/benchmark.h>

#include "engine/core/Event.h"

namespace {

void BM_EventRaise(benchmark::State& state) {
  const int listeners = static_cast<int>(state.range(0));
  engine::Event<int> ev;
  int sum = 0;
  for (int i = 0; i < listeners; ++i) ev.Add([&sum](int v) { sum += v; });
  for (auto _ : state) {
    ev.Raise(1);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns_per_listener"] = benchmark::Counter(
      static_cast<double>(listeners) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(16);

}  // namespace
