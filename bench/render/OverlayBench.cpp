// What the F3 overlay adds to a frame: the render phase on the null device with the overlay
// off and on, over a shattered play area's worth of collider circles (18,000 spread over
// 500 x 500 units) with the camera showing a part of it, as a player debugging one planet would.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"

namespace {

void BM_FrameWithDebugOverlay(benchmark::State& state) {
  const bool shown = state.range(0) != 0;
  engine::Screen::SetSize(1280, 720);
  engine::Shader::SetAssetRoot(VC_SOURCE_DIR "/assets");
  engine::Engine engine;
  auto& render = engine.AddSystem(std::make_unique<engine::RenderSystem>(std::make_unique<engine::NullDevice>(1280, 720)));
  auto* cam = engine::SceneObject::Create("camera")->AddComponent<engine::Camera>();
  cam->transform().SetPosition({40, -20, -10});
  cam->orthographicSize = 50.0f;
  engine::DebugOverlay overlay(render);
  overlay.visible = shown;
  overlay.shapeSource = [](engine::DebugShapes& shapes) {
    uint32_t s = 12345u;
    auto next = [&s] {
      s = s * 1664525u + 1013904223u;
      return static_cast<float>(s >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 18000; ++i)
      shapes.circles.push_back({{next() * 500.0f - 250.0f, next() * 500.0f - 250.0f}, 0.6f, 0.0f,
                                i % 5 == 0 ? engine::DebugShapes::Kind::Dynamic : engine::DebugShapes::Kind::Sleeping});
  };
  for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60.0f);
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.counters["outline_quads"] = overlay.lastOutlineQuads();
  state.counters["draws"] = render.lastFrame().drawCalls;
}
BENCHMARK(BM_FrameWithDebugOverlay)
    ->ArgName("overlay")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
