// 200 AI ships fighting in the test scenario (seven planets), headless on the null device:
// the main thread's cost per frame of what the ships cost (input with path delivery and grid
// sampling, fixed steps and physics, updates, routines, end of frame), median and worst, and
// the allocations per frame once warm. Rendering is left out: it is not the ships' bill.
// Run with --benchmark_repetitions=3 --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/support/HeadlessGame.h"
#include "engine/platform/Application.h"
#include "game/ai/AIManager.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipBrain.h"
#include "support/AllocationCounter.h"

namespace {

using Quillon::AI::AIManager;

double ShipsShare(const engine::FrameTimings& t) {
  using P = engine::FramePhase;
  double ms = 0.0;
  for (P p : {P::Input, P::Start, P::FixedUpdate, P::Physics, P::Update, P::Routines, P::LateUpdate, P::EndOfFrame})
    ms += t[p];
  return ms;
}

void BM_TwoHundredShipsFight(benchmark::State& state) {
  vcbench::HeadlessGame game;
  engine::Application& app = game.app();
  auto frame = [&] { game.Frame(); };
  for (int i = 0; i < 90; ++i) frame();
  AIManager* manager = AIManager::manager.get();
  const Quillon::AI::Faction* sides[2] = {AllegianceManager::GetFactionDetails(0), AllegianceManager::GetFactionDetails(1)};
  if (!manager || !sides[0] || !sides[1]) {
    state.SkipWithError("no AI manager or factions");
    return;
  }
  // Two rings of a hundred on either side of the system, in open space, facing each other.
  for (int i = 0; i < 200; ++i) {
    const int side = i % 2;
    const float a = (side ? 0.0f : 3.14159265f) + (static_cast<float>(i / 2) / 100.0f - 0.5f) * 1.6f;
    const float r = 215.0f + static_cast<float>((i / 2) % 4) * 12.0f;
    engine::SceneObject* ship = manager->TakeShip();
    ship->transform().SetPosition(glm::vec3(r * std::cos(a), r * std::sin(a), 0.0f));
    manager->InitialiseShip(*ship, sides[side]);
  }
  // Warm: pools, path slots, the shots and effects of the first fights.
  for (int i = 0; i < 20 * 60; ++i) frame();
  std::vector<double> ms;
  std::vector<long> allocs;
  ms.reserve(1 << 16);
  allocs.reserve(1 << 16);
  Quillon::AI::ShipBrain::counters = {};
  for (auto _ : state) {
    vc::test::AllocationCounter counter;
    frame();
    allocs.push_back(counter.Count());
    ms.push_back(ShipsShare(app.engine().lastFrameTimings()));
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  std::vector<long> a = allocs;
  std::sort(a.begin(), a.end());
  int ships = 0;
  for (const auto& [k, ref] : Quillon::AI::Ship::GetDictionary())
    if (ref && ref->sceneObject().activeInHierarchy()) ++ships;
  state.counters["median_ms"] = sorted[sorted.size() / 2];
  state.counters["worst_ms"] = sorted.back();
  state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  state.counters["median_allocs"] = static_cast<double>(a[a.size() / 2]);
  state.counters["frames_allocating"] =
      static_cast<double>(std::count_if(allocs.begin(), allocs.end(), [](long n) { return n > 0; }));
  state.counters["ships_alive"] = ships;
  state.counters["shots"] = static_cast<double>(Quillon::AI::ShipBrain::counters.shots);
  state.counters["path_requests"] = static_cast<double>(Quillon::AI::ShipBrain::counters.pathRequests);
  state.counters["path_requests_per_frame"] =
      static_cast<double>(Quillon::AI::ShipBrain::counters.pathRequests) / static_cast<double>(ms.size());
}
BENCHMARK(BM_TwoHundredShipsFight)->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
