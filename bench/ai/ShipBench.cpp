// What a ship costs outside its thinking: a spawn from the pool (dressing: outline, shield
// mesh and outline, trails) with its return, a shield hit (the glow walk over the mesh), and
// the end-of-frame indicator walk after an opinion change with 200 ships registered.
// Run with --benchmark_repetitions=9 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/platform/Resources.h"
#include "game/ai/AIManager.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipAssets.h"
#include "game/ai/ShipContent.h"
#include "game/foundation/ObjectPoolManager.h"

namespace {

using namespace Quillon::AI;

struct World {
  engine::Engine engine;
  ShipLibrary library;
  AIManager* manager = nullptr;
  std::vector<const Faction*> factions;
  World() {
    engine.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    engine::SceneObject::Create("Pools")->AddComponent<Quillon::Utilities::ObjectPoolManager>();
    auto* allegiances = engine::SceneObject::Create("Allegiances")->AddComponent<AllegianceManager>();
    ShipContent& content = RegisterShipContent();
    library.Load(engine::Resources(std::string(VC_SOURCE_DIR) + "/assets/resources"), "");
    allegiances->Initialise(library.loadedFactions(), library.startingOpinions());
    factions = OrderFactionsById(library.loadedFactions());
    manager = engine::SceneObject::Create("AI")->AddComponent<AIManager>();
    manager->shipObj = &content.ship;
    engine.Step(0.02f);
  }
  Ship* Spawn(int faction) {
    Ship* s = Ship::Get(Poolable::TryGetPoolable(*manager->shipObj));
    s->InitialiseShip(manager, factions[static_cast<size_t>(faction)]);
    return s;
  }
};

void BM_ShipSpawnAndReturn(benchmark::State& state) {
  World w;
  w.Spawn(1)->RecoverShip();  // warm: the pool, the shield's own mesh
  int64_t i = 0;
  for (auto _ : state) {
    w.Spawn(1 + static_cast<int>(i++ % 4))->RecoverShip();
    if (i % 64 == 0) w.engine.Step(0.0f);  // deferred work and finished routines are cleared
  }
  state.counters["objects"] = static_cast<double>(w.engine.objectCount());
  state.counters["routines"] = static_cast<double>(w.engine.routineCount());
}
BENCHMARK(BM_ShipSpawnAndReturn)->Unit(benchmark::kMicrosecond);

void BM_ShieldHit(benchmark::State& state) {
  World w;
  Ship* s = w.Spawn(2);
  Shield* shield = s->shield.get();
  const glm::vec3 at = s->transform().position() + glm::vec3(3.0f, 0.0f, 0.0f);
  for (auto _ : state) {
    shield->shieldHP = 100.0f;
    shield->ImpactShield(at, 8.0f);
  }
  state.counters["vertices"] = static_cast<double>(shield->points.size());
}
BENCHMARK(BM_ShieldHit)->Unit(benchmark::kNanosecond);

void BM_IndicatorWalk200Ships(benchmark::State& state) {
  World w;
  for (int i = 0; i < 200; ++i) w.Spawn(1 + i % 4);
  AllegianceManager* m = AllegianceManager::instance();
  for (auto _ : state) {
    AllegianceManager::factionOpinion[{2, 1}] = 0.5f;
    AllegianceManager::UpdateOpinion(1, 2, -1.0f);  // crosses 0: faction 1's ships refresh
    w.engine.Step(0.0f);
  }
  state.counters["refreshes"] = static_cast<double>(m->indicatorRefreshes());
}
BENCHMARK(BM_IndicatorWalk200Ships)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
