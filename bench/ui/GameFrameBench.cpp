// The interface's part of a whole game frame, as the game runs it headless: the game screen over
// the default scenario, nothing touched. Prints the median frame, the median interface phase
// (building its draw list, drawing it) and the interface's share, against the goal of 15 %,
// with the draw list built every frame and with it kept while nothing changed.
// Then a language switch on the same screen: the frame in which every label changes language,
// against one 16 ms frame; and the frame with the F3 overlay hidden and shown.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/DebugOverlay.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameScenes.h"
#include "game/flow/SceneController.h"
#include "game/flow/GameSetup.h"
#include "game/settings/LocalisationController.h"

namespace {

using Quillon::Localisation::Language;
using Quillon::Localisation::LocalisationController;

struct GameFrameSession {
  std::unique_ptr<engine::Application> app;
  GameFrameSession() {
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    engine::ApplicationOptions o;
    o.headless = true;
    o.dt = 1.0f / 60.0f;
    app = std::make_unique<engine::Application>(o);
    Quillon::Core::StartGame(*app, {}, Quillon::SceneManagement::SceneName::Game);
    // The opening scenario, its rescans and the menu's first animations settle.
    for (int i = 0; i < 400; ++i) app->engine().Step(1.0f / 60.0f);
  }
};

double MedianOf(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Argument 0 builds the interface's draw list every frame, as the game did before; 1 keeps the
// list while nothing on screen changed.
void BM_IdleGameFrameInterfaceShare(benchmark::State& state) {
  GameFrameSession s;
  engine::Engine& e = s.app->engine();
  auto* system = e.GetSystem<engine::ui::UiSystem>();
  if (!system) {
    state.SkipWithError("no interface");
    return;
  }
  system->keepUnchangedList = state.range(0) != 0;
  uint64_t rebuilt = 0;
  std::vector<double> frame, ui;
  frame.reserve(1 << 16);
  ui.reserve(1 << 16);
  for (auto _ : state) {
    e.Step(1.0f / 60.0f);
    const engine::FrameTimings& t = e.lastFrameTimings();
    frame.push_back(t.totalMs);
    ui.push_back(t[engine::FramePhase::Ui]);
    rebuilt += system->rebuiltLastFrame() ? 1 : 0;
  }
  state.counters["rebuilt_frames_pct"] =
      state.iterations() > 0 ? 100.0 * static_cast<double>(rebuilt) / static_cast<double>(state.iterations()) : 0.0;
  const double f = MedianOf(frame), u = MedianOf(ui);
  state.counters["frame_ms"] = f;
  state.counters["ui_ms"] = u;
  state.counters["ui_share_pct"] = f > 0.0 ? 100.0 * u / f : 0.0;
  state.counters["share_vs_goal_15pct"] = f > 0.0 ? (100.0 * u / f) / 15.0 : 0.0;
}
BENCHMARK(BM_IdleGameFrameInterfaceShare)
    ->ArgName("keep_unchanged_list")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The F3 overlay on the same frame: median frame with it hidden (0) and shown (1), every
// collider and the navigation grid as its outlines.
void BM_GameFrameWithDebugOverlay(benchmark::State& state) {
  GameFrameSession s;
  engine::Engine& e = s.app->engine();
  s.app->overlay().visible = state.range(0) != 0;
  e.Step(1.0f / 60.0f);
  std::vector<double> frame;
  frame.reserve(1 << 16);
  for (auto _ : state) {
    e.Step(1.0f / 60.0f);
    frame.push_back(e.lastFrameTimings().totalMs);
  }
  state.counters["frame_ms"] = MedianOf(frame);
  state.counters["outline_quads"] = s.app->overlay().lastOutlineQuads();
}
BENCHMARK(BM_GameFrameWithDebugOverlay)
    ->ArgName("overlay")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Each iteration switches to the next language of a round that mixes scripts (Latin, Han,
// Arabic, Thai, Cyrillic) and runs the frame that shows it.
void BM_LanguageSwitchFrame(benchmark::State& state) {
  GameFrameSession s;
  engine::Engine& e = s.app->engine();
  LocalisationController* texts = LocalisationController::instance();
  if (!texts) {
    state.SkipWithError("no localisation controller");
    return;
  }
  const Language round[] = {Language::Japanese, Language::English, Language::Arabic,
                            Language::Thai,     Language::Russian, Language::Chinese};
  size_t next = 0;
  std::vector<double> ms;
  ms.reserve(4096);
  // The first round is the one a player meets: each script's glyphs are rasterised into the
  // atlas the first time they show.
  double coldWorst = 0.0;
  for (Language l : round) {
    const auto start = std::chrono::steady_clock::now();
    texts->SetLocalisation(l);
    e.Step(1.0f / 60.0f);
    coldWorst = std::max(coldWorst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    texts->SetLocalisation(round[next]);
    e.Step(1.0f / 60.0f);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    next = (next + 1) % std::size(round);
  }
  const double m = MedianOf(ms);
  state.counters["switch_frame_ms"] = m;
  state.counters["worst_ms"] = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
  state.counters["vs_16ms_frame"] = m / 16.0;
  state.counters["first_switch_worst_ms"] = coldWorst;
  texts->SetLocalisation(Language::English);
}
BENCHMARK(BM_LanguageSwitchFrame)->Unit(benchmark::kMillisecond)->Iterations(180);

}  // namespace
