// Cost of one engine frame with many live components, with create/destroy churn.
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"

namespace {

// Fills an engine with moving objects and times its Step, with or without replacing some objects
// before each frame. The live vector serves as a ring: next walks round it, so the longest-lived
// object is destroyed and its slot takes the newcomer, keeping the count constant.
struct Mover : engine::Behaviour {
  float speed = 1.0f;
  void Update() override { transform().SetLocalPosition(transform().localPosition() + glm::vec3(speed * engine::Time::deltaTime(), 0, 0)); }
};

void BM_FrameWithComponents(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int churn = static_cast<int>(state.range(1));  // objects destroyed and created per frame
  engine::Engine e;
  std::vector<engine::Ref<engine::SceneObject>> live;
  live.reserve(count);
  for (int i = 0; i < count; ++i) {
    auto* o = engine::SceneObject::Create("o");
    o->AddComponent<Mover>();
    live.emplace_back(o);
  }
  e.Step(0.016f);
  size_t next = 0;
  for (auto _ : state) {
    for (int i = 0; i < churn; ++i) {
      engine::Destroy(live[next].get());
      auto* o = engine::SceneObject::Create("o");
      o->AddComponent<Mover>();
      live[next] = o;
      next = (next + 1) % live.size();
    }
    e.Step(0.016f);
  }
  // Inverting the rate gives time per component: 10,000 components in a 100 microsecond frame come
  // to 10 ns each.
  state.counters["ns_per_component_per_frame"] = benchmark::Counter(
      static_cast<double>(count) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithComponents)->Args({10000, 0})->Args({10000, 100})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
