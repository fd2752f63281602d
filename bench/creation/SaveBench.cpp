// What a save and a load of a slot cost on the main thread, where the player waits for them:
// the record written (JSON, gzip, Base64) and read back with all its checks, the preview drawn
// on the CPU, and the preview camera's picture on the GL device (Mesa under SDL's offscreen
// driver), which includes the read-back and the PNG.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>

#include "bench/support/GLWindow.h"
#include "engine/core/Core.h"
#include "engine/render/GLDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "game/creation/CreationContent.h"
#include "game/creation/CreationController.h"
#include "game/creation/PaintPlanet.h"
#include "game/creation/PaintPlanetSaveData.h"
#include "game/creation/ScreenshotCamera.h"
#include "game/foundation/Layers.h"
#include "game/settings/SaveGame.h"

namespace {

// Times writing a planet record, reading it back, and making its preview on the CPU and through
// the camera. Every benchmark paints its planet with the same strokes, so their figures describe
// the same content. The building strokes come first and lay down a disc of radius 40; the heat and
// colour strokes then fall inside it. The colour stroke, for example, is centred about 18 units
// out and reaches 20 further, to 38.
void PaintSaveBenchPlanet(PaintCanvas& canvas) {
  for (int i = 0; i < 3; ++i) canvas.PaintTexture({0, 0}, 40.0f, 1.0f, PaintType::CraftVoxel, {1, 0, 0, 1}, 1 / 60.0f);
  for (int i = 0; i < 5; ++i) canvas.PaintTexture({-10, -5}, 15.0f, 1.0f, PaintType::PaintHeat, {1, 0, 0, 1}, 1 / 60.0f);
  for (int i = 0; i < 20; ++i)
    canvas.PaintTexture({10, -15}, 20.0f, 1.0f, PaintType::PaintVoxelTextureColour, {0.2f, 0.7f, 0.3f, 1}, 1 / 60.0f);
}

void BM_WriteRecord(benchmark::State& state) {
  PaintCanvas canvas;
  canvas.Initialise();
  PaintSaveBenchPlanet(canvas);
  size_t stored = 0;
  for (auto _ : state) {
    // Both the conversion to JSON and the packing are inside the timed loop; painting is not.
    const std::string text = SaveGame::Zip(PaintPlanetSaveData::ToJson(canvas));
    stored = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["storedKB"] = static_cast<double>(stored) / 1024.0;
}
BENCHMARK(BM_WriteRecord)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadRecord(benchmark::State& state) {
  PaintCanvas canvas;
  canvas.Initialise();
  PaintSaveBenchPlanet(canvas);
  const std::string stored = SaveGame::Zip(PaintPlanetSaveData::ToJson(canvas));
  // A second canvas, initialised once and loaded over in each iteration, so its setup stays out of
  // the timing.
  PaintCanvas into;
  into.Initialise();
  for (auto _ : state) {
    auto json = SaveGame::Unzip(stored, SaveGame::kMaxRecordBytes);
    std::string reason;
    // A failed unpacking short-circuits before Value() is touched, and either failure marks the
    // whole run as an error.
    if (!json || !PaintPlanetSaveData::LoadInto(json.Value(), into, reason)) state.SkipWithError("the record did not read back");
  }
}
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PreviewOnTheCpu(benchmark::State& state) {
  PaintCanvas canvas;
  canvas.Initialise();
  PaintSaveBenchPlanet(canvas);
  for (auto _ : state) benchmark::DoNotOptimize(CreationController::PreviewPng(canvas).size());
}
BENCHMARK(BM_PreviewOnTheCpu)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PreviewCamera(benchmark::State& state) {
  const int w = 640, h = 360;
  const vcbench::GLWindow window(w, h);
  if (window.error()) {
    state.SkipWithError(window.error());
    return;
  }
  {
    engine::Screen::SetSize(w, h);
    engine::Shader::SetAssetRoot(VC_SOURCE_DIR "/assets");
    // Lives in the inner block so that the engine, and the GL device it owns through the render
    // system, are destroyed while the window still exists.
    engine::Engine engine;
    engine.AddSystem(std::make_unique<engine::RenderSystem>(std::make_unique<engine::GLDevice>(w, h)));
    engine::SceneObject* copy = engine::Instantiate(Creation::PaintPlanetTemplate(), glm::vec3(0.0f),
                                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    PaintPlanet* planet = copy->GetComponent<PaintPlanet>();
    planet->Initialise();
    PaintSaveBenchPlanet(planet->canvas);
    // The strokes went straight to the canvas, so the mesh is built after them, before the preview
    // is taken.
    planet->CreateMesh();
    // The mask limits this camera to the Voxel layer.
    ScreenshotCamera::Create(Layers::Mask(Layers::Voxel));
    // One frame runs before timing starts, so its cost is not part of the first preview.
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
      const engine::codec::Bytes png = CreationController::TakePreview(*planet);
      benchmark::DoNotOptimize(png.data());
    }
  }
}
BENCHMARK(BM_PreviewCamera)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
