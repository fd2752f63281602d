// The play area's costs: scattering scenery from a fully opaque 64 × 64 mask (4,096 copies, once
// per scenario), and a physics step with the border ring and the scenery black hole working on
// many loose rocks (a dispatch per rock inside the wreck radius, a push per rock in the ring).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/Core.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Texture.h"
#include "game/playarea/PlayAreaContent.h"
#include "game/playarea/ScenerySpawner.h"
#include "game/voxel/CollisionController.h"

namespace {

void BM_ScatterFullMask(benchmark::State& state) {
  auto mask = engine::Texture2D::Create(64, 64);
  mask->Fill({1, 1, 1, 1});
  const engine::Template* element = PlayAreaContent::SceneryElement("FarRock");
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<engine::Engine>();
    auto* s = engine::SceneObject::Create("Scenery")->AddComponent<ScenerySpawner>();
    s->spawnTexture = mask;
    s->elementsToSpawn = {element};
    state.ResumeTiming();
    s->SpawnScenery();
    benchmark::DoNotOptimize(s->spawned());
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ScatterFullMask)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// `range(0)` rocks: half in the black hole's wreck radius, half in the border ring.
void BM_StepRocksInHoleAndRing(benchmark::State& state) {
  engine::Engine e;
  e.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  engine::Random::InitState(9);
  engine::SceneObject::Create("CollisionController")->AddComponent<CollisionController>();
  engine::Instantiate(PlayAreaContent::BorderTemplate());
  engine::Instantiate(PlayAreaContent::BlackHoleTemplate());
  const int n = static_cast<int>(state.range(0));
  // Rocks that take the wreck but never die, so every step does the same work.
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    const float r = i % 2 ? 30.0f : 400.0f;
    engine::SceneObject* o = engine::SceneObject::Create("Rock");
    o->transform().SetPosition(glm::vec3(std::cos(a) * r, std::sin(a) * r, 0.0f));
    auto* rb = o->AddComponent<engine::Rigidbody2D>();
    rb->SetGravityScale(0.0f);
    rb->SetMass(5.0f);
    o->AddComponent<engine::CircleCollider2D>()->SetRadius(1.0f);
  }
  for (int i = 0; i < 3; ++i) e.Step(0.02f);
  for (auto _ : state) e.Step(0.02f);
}
BENCHMARK(BM_StepRocksInHoleAndRing)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
