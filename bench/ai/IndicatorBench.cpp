// The ship indicators' cost with 200 ships: half in view (icons following them, bars filled),
// half beyond the screen's edge (rim arrows), the camera drifting so every mark moves each frame.
// The end-of-frame phase is timed with the indicators on and with them switched off; the
// difference is the indicators' share. Also counts allocations per frame once warm.
// Run with --benchmark_repetitions=3 --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/ai/AIManager.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/ObjectIndicator.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipContent.h"
#include "game/flow/ShipIndicators.h"
#include "game/foundation/ObjectPoolManager.h"
#include "support/AllocationCounter.h"

namespace {

using Quillon::AI::AIManager;
using Quillon::AI::Faction;
using Quillon::AI::Ship;

// Builds a small world without a render system, fills it with 200 pooled ships and times the
// LateUpdate phase of its frames. Both benchmarks run the same body and differ only in whether
// each ship's indicator is enabled, so the gap between their medians is what the indicators add.
// Setup runs from systems, pool and camera through the indicator canvas and factions to the
// manager, and only then are ships spawned. Each timed frame moves the camera, steps the engine
// and stores one timing and one allocation count.
void RunIndicatorLayer(benchmark::State& state, bool indicatorsOn) {
  engine::Engine engine;
  engine.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  engine::Random::InitState(11);
  engine::SceneObject::Create("Pools")->AddComponent<Quillon::Utilities::ObjectPoolManager>();
  engine::SceneObject* camObject = engine::SceneObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform().SetPosition(glm::vec3(0.0f, 0.0f, -100.0f));
  engine::Camera* cam = camObject->AddComponent<engine::Camera>();
  // With 60 here the ring at radius 40 stays in view, and the one at 400 out of it, although the
  // camera drifts by up to 3 units.
  cam->orthographicSize = 60.0f;
  engine::SceneObject* canvas = engine::SceneObject::Create("ShipIndicatorUI");
  canvas->AddComponent<engine::ui::RectTransform>();
  Quillon::UI::BuildShipIndicatorLayer(*canvas);
  auto* allegiances = engine::SceneObject::Create("Allegiances")->AddComponent<AllegianceManager>();
  Quillon::AI::ShipContent& content = Quillon::AI::RegisterShipContent();
  Faction sides[3] = {{"Player", 0, "faction_wardens", {}},
                      {"Red", 1, "faction_ember", {&content.defaultData}},
                      {"Blue", 2, "faction_azure", {&content.defaultData}}};
  const Faction* loaded[] = {&sides[0], &sides[1], &sides[2]};
  allegiances->Initialise(loaded, {});
  auto* manager = engine::SceneObject::Create("AI")->AddComponent<AIManager>();
  manager->shipObj = &content.ship;
  manager->battleshipObj = nullptr;
  engine.Step(0.02f);
  std::vector<Ship*> ships;
  for (int i = 0; i < 200; ++i) {
    engine::SceneObject* o = Poolable::TryGetPoolable(*manager->shipObj);
    Ship* s = Ship::Get(o);
    if (!s) continue;
    // Even ones on a ring inside the view, odd ones far outside it.
    const float a = static_cast<float>(i) * 0.0314159f;
    // The angle step covers one full turn over 200 ships. Parity picks both ring and faction: ship
    // 4 is at radius 40 for sides[1], ship 5 at radius 400 for sides[2].
    const float r = i % 2 == 0 ? 40.0f : 400.0f;
    o->transform().SetPosition(glm::vec3(r * std::cos(a), r * std::sin(a), 0.0f));
    if (!s->InitialiseShip(manager, &sides[1 + i % 2])) continue;
    s->isEnabled = false;  // parked: only their marks are measured
    if (ObjectIndicator* ind = s->indicator.get()) ind->SetEnabled(indicatorsOn);
    ships.push_back(s);
  }
  // Ships that fail to spawn are skipped above, so a short list ends the run here instead of
  // reporting a cost for fewer ships.
  if (ships.size() != 200) {
    state.SkipWithError("could not spawn 200 ships");
    return;
  }
  float t = 0.0f;
  auto frame = [&] {
    t += 1.0f / 60.0f;
    camObject->transform().SetPosition(glm::vec3(3.0f * std::sin(t), 2.0f * std::cos(t), -100.0f));
    engine.Step(1.0f / 60.0f);
  };
  for (int i = 0; i < 120; ++i) frame();
  std::vector<double> ms;
  std::vector<long> allocs;
  // Room for 65,536 samples against 600 iterations, so the vectors never grow between timed
  // frames.
  ms.reserve(1 << 16);
  allocs.reserve(1 << 16);
  for (auto _ : state) {
    vc::test::AllocationCounter counter;
    frame();
    // The count is read before either push_back, which keeps the bookkeeping out of the frame's
    // figure.
    allocs.push_back(counter.Count());
    // Only this phase feeds the counters; the time the library prints itself covers the whole loop
    // body.
    ms.push_back(engine.lastFrameTimings()[engine::FramePhase::LateUpdate]);
  }
  std::sort(ms.begin(), ms.end());
  std::sort(allocs.begin(), allocs.end());
  int icons = 0, arrows = 0;
  for (Ship* s : ships)
    if (const ObjectIndicator* ind = s->indicator.get()) {
      icons += ind->iconShown();
      arrows += ind->arrowShown();
    }
  state.counters["median_us"] = ms[ms.size() / 2] * 1000.0;
  // For 600 samples the index is 600 * 99 / 100 = 594, leaving five slower frames above it; the
  // min keeps the index inside very short runs.
  state.counters["p99_us"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)] * 1000.0;
  state.counters["median_allocs"] = static_cast<double>(allocs[allocs.size() / 2]);
  state.counters["max_allocs"] = static_cast<double>(allocs.back());
  state.counters["icons"] = icons;
  state.counters["arrows"] = arrows;
}

void BM_IndicatorLayer200Ships(benchmark::State& state) { RunIndicatorLayer(state, true); }
void BM_EndOfFrameWithoutIndicators200Ships(benchmark::State& state) { RunIndicatorLayer(state, false); }
// The fixed count gives both benchmarks the same camera path: 2 seconds of warm-up, then 10
// simulated seconds.
BENCHMARK(BM_IndicatorLayer200Ships)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndOfFrameWithoutIndicators200Ships)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
