// The shatter frame: planets of about 2,500 circles each split into pieces, the pieces' bodies
// made first and each parent's shapes removed after them (the order the game shatters in),
// then the step that pairs the pieces. With the queue paired before the removal and without,
// in one run; the parents removed before the pieces are made is the yardstick.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <box2d/b2_world.h>

#include "engine/core/Core.h"
#include "engine/physics/CustomCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using engine::CustomCollider2D;

constexpr int kRadius = 28;  // a disc of about 2,460 cells
constexpr int kPieces = 12;

// Circles of a disc centred on the origin, apart so that pieces do not push each other;
// piece k of n keeps the cells of its angular sector.
std::vector<CustomCollider2D::Circle> Disc(int piece, int pieces) {
  std::vector<CustomCollider2D::Circle> out;
  for (int y = -kRadius; y <= kRadius; ++y)
    for (int x = -kRadius; x <= kRadius; ++x) {
      if (x * x + y * y > kRadius * kRadius) continue;
      const float a = std::atan2(static_cast<float>(y), static_cast<float>(x)) + 3.14159265f;
      const int sector = std::min(pieces - 1, static_cast<int>(a / (6.2831853f / static_cast<float>(pieces))));
      if (pieces > 1 && sector != piece) continue;
      out.push_back({{static_cast<float>(x), static_cast<float>(y)}, 0.45f});
    }
  return out;
}

engine::SceneObject* MakeBody(const char* name, glm::vec2 at, const std::vector<CustomCollider2D::Circle>& circles) {
  auto* o = engine::SceneObject::Create(name);
  o->transform().SetPosition({at.x, at.y, 0});
  o->AddComponent<engine::Rigidbody2D>()->SetMass(1000.0f);
  o->AddComponent<CustomCollider2D>()->SetCircles(circles);
  return o;
}

void BM_Shatter(benchmark::State& state) {
  const int planets = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));  // 0 pieces first, unpaired; 1 pieces first; 2 parents first
  engine::Engine engine;
  auto& world = engine.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  world.batchBodyEnabling = mode != 0;
  const auto whole = Disc(0, 1);
  std::vector<std::vector<CustomCollider2D::Circle>> pieces;
  for (int k = 0; k < kPieces; ++k) pieces.push_back(Disc(k, kPieces));
  std::vector<engine::SceneObject*> parents, made;
  size_t circles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (engine::SceneObject* o : made) engine::DestroyImmediate(o);
    made.clear();
    parents.clear();
    for (int p = 0; p < planets; ++p) parents.push_back(MakeBody("planet", {p * 80.0f, 0.0f}, whole));
    world.PhysicsStep(0.02f);
    state.ResumeTiming();
    if (mode == 2)
      for (engine::SceneObject* o : parents) engine::DestroyImmediate(o);
    for (int p = 0; p < planets; ++p)
      for (const auto& piece : pieces) made.push_back(MakeBody("piece", {p * 80.0f, 0.0f}, piece));
    if (mode != 2)
      for (engine::SceneObject* o : parents) engine::DestroyImmediate(o);
    world.PhysicsStep(0.02f);
    circles = world.colliderCount();
  }
  state.counters["planets"] = planets;
  state.counters["bodies"] = static_cast<double>(world.bodyCount());
  state.counters["contacts"] = static_cast<double>(world.box2d().GetContactCount());
  state.counters["circles"] = static_cast<double>(whole.size()) * planets;
  benchmark::DoNotOptimize(circles);
  static const char* names[] = {"pieces first, proxies made at once", "pieces first, proxies batched",
                                "parents removed first (yardstick)"};
  state.SetLabel(names[mode]);
}
BENCHMARK(BM_Shatter)
    ->ArgsProduct({{1, 7}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
