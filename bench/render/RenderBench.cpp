// CPU time per frame of the render phase on the GL device (Mesa's software renderer under
// SDL's offscreen driver when there is no display): 2,000 sprites over a few textures and
// 50 meshes of 20,000 triangles each, all in view.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/support/GLWindow.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/GLDevice.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// A grid of (n+1)² vertices and 2n² triangles, n = 100: 20,000 triangles.
std::shared_ptr<engine::Mesh> GridMesh(int n, float size) {
  std::vector<glm::vec3> v;
  std::vector<glm::vec2> uv;
  std::vector<glm::vec4> c;
  std::vector<int> t;
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) {
      v.emplace_back(size * x / n, size * y / n, 0.0f);
      uv.emplace_back(float(x) / n, float(y) / n);
      c.emplace_back(float(x) / n, float(y) / n, 0.5f, 1.0f);
    }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int i = y * (n + 1) + x;
      t.insert(t.end(), {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
    }
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices(v);
  mesh->SetUVs(uv);
  mesh->SetColours(c);
  mesh->SetTriangles(t);
  return mesh;
}

void BuildScene() {
  auto* cam = engine::SceneObject::Create("camera")->AddComponent<engine::Camera>();
  cam->transform().SetPosition({0, 0, -10});
  cam->orthographicSize = 50.0f;

  std::shared_ptr<engine::Sprite> sprites[4];
  for (int i = 0; i < 4; ++i) {
    auto tex = engine::Texture2D::Create(32, 32);
    tex->Fill(engine::Colour(0.25f * i, 1.0f, 1.0f - 0.25f * i, 1.0f));
    tex->Apply();
    sprites[i] = engine::Sprite::Create(tex, {}, {0.5f, 0.5f}, 16.0f);
  }
  for (int i = 0; i < 2000; ++i) {
    auto* o = engine::SceneObject::Create("sprite");
    o->transform().SetPosition({float(i % 50) * 2.0f - 50.0f, float(i / 50) * 2.5f - 50.0f, 0.0f});
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprites[i % 4];
    sr->sortingOrder = i % 3;
  }
  auto mesh = GridMesh(100, 10.0f);
  auto material = engine::Material::Create("unlit");
  for (int i = 0; i < 50; ++i) {
    auto* o = engine::SceneObject::Create("mesh");
    o->transform().SetPosition({float(i % 10) * 10.0f - 50.0f, float(i / 10) * 10.0f - 25.0f, 1.0f});
    o->AddComponent<engine::MeshFilter>()->mesh = mesh;
    auto* mr = o->AddComponent<engine::MeshRenderer>();
    mr->SetSharedMaterial(material);
    mr->material()->SetColour(engine::Colour(1.0f, 1.0f, 1.0f, 0.5f));  // each its own copy, like chunks
  }
}

// The engine's own share of the frame: collection, sorting, batching, uniform matching.
void BM_RenderFrameNullDevice(benchmark::State& state) {
  engine::Screen::SetSize(1280, 720);
  engine::Shader::SetAssetRoot(VC_SOURCE_DIR "/assets");
  engine::Engine engine;
  auto& render = engine.AddSystem(std::make_unique<engine::RenderSystem>(std::make_unique<engine::NullDevice>(1280, 720)));
  BuildScene();
  engine.Step(1.0f / 60.0f);
  for (auto _ : state) engine.Step(1.0f / 60.0f);
  state.counters["draws"] = render.lastFrame().drawCalls;
}
BENCHMARK(BM_RenderFrameNullDevice)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3)->ReportAggregatesOnly(true);

// The whole frame as the CPU pays for it on the GL device; with Mesa's software renderer
// this includes the driver binning a million triangles on the calling thread.
void BM_RenderFrame(benchmark::State& state) {
  const int w = 1280, h = 720;
  const vcbench::GLWindow window(w, h);
  if (window.error()) {
    state.SkipWithError(window.error());
    return;
  }
  {
    engine::Screen::SetSize(w, h);
    engine::Shader::SetAssetRoot(VC_SOURCE_DIR "/assets");
    engine::Engine engine;
    auto& render = engine.AddSystem(std::make_unique<engine::RenderSystem>(std::make_unique<engine::GLDevice>(w, h)));

    BuildScene();
    engine.Step(1.0f / 60.0f);  // uploads
    glFinish();
    for (auto _ : state) {
      engine.Step(1.0f / 60.0f);
      // Waiting for the GPU is not CPU frame time; finish outside the timing.
      state.PauseTiming();
      glFinish();
      state.ResumeTiming();
    }
    state.counters["draws"] = render.lastFrame().drawCalls;
    state.counters["items"] = render.lastFrame().items;
  }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
