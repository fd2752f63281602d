// The game screen's interface, per frame: building its draw list (every canvas walked,
// labels laid out from cache), one hit test under the pointer, and a whole event-system
// pass with the pointer moving over the menu. None of them should allocate once warm.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameScreenUI.h"

namespace {

struct Screen {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  engine::ui::UiSystem* ui = nullptr;
  Quillon::UI::GameScreenUI screen;
  Screen() {
    engine::Screen::SetSize(1280, 720);
    auto& render = engine->AddSystem(std::make_unique<engine::RenderSystem>(std::make_unique<engine::NullDevice>(1280, 720)));
    ui = &engine->AddSystem(std::make_unique<engine::ui::UiSystem>(&render));
    engine->Step(1.0f / 60.0f);
    screen = Quillon::UI::BuildGameScreenUI();
    for (int i = 0; i < 60; ++i) engine->Step(1.0f / 60.0f);
  }
};

void BM_GameScreenDrawList(benchmark::State& state) {
  Screen s;
  for (auto _ : state) benchmark::DoNotOptimize(s.ui->BuildDrawList().vertices().size());
  state.counters["quads"] = static_cast<double>(s.ui->drawList().vertices().size() / 4);
  state.counters["batches"] = static_cast<double>(s.ui->drawList().batches().size());
}
BENCHMARK(BM_GameScreenDrawList);

void BM_GameScreenHitTest(benchmark::State& state) {
  Screen s;
  std::vector<engine::ui::RaycastResult> hits;
  hits.reserve(64);
  auto* es = engine::ui::EventSystem::current();
  for (auto _ : state) {
    es->RaycastAll({420.0f, 60.0f}, hits);
    benchmark::DoNotOptimize(hits.size());
  }
}
BENCHMARK(BM_GameScreenHitTest);

void BM_GameScreenEventPass(benchmark::State& state) {
  Screen s;
  auto* es = engine::ui::EventSystem::current();
  es->inputSource = nullptr;
  float x = 360.0f;
  for (auto _ : state) {
    x = x > 900.0f ? 360.0f : x + 7.0f;
    es->input().mousePosition = {x, 60.0f};
    es->Process();
  }
}
BENCHMARK(BM_GameScreenEventPass);

}  // namespace

BENCHMARK_MAIN();
