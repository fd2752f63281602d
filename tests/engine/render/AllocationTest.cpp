// Steady frames must not allocate: sprites, meshes, lines, trails, particles and the overlay
// all reuse their buffers once warmed up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/TestBackground.h"
#include "engine/render/TrailRenderer.h"

namespace {
std::atomic<long> allocations{0};
std::atomic<bool> counting{false};
}  // namespace

void* operator new(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // VC_TRAP_ALLOC=1 under a debugger stops at the offending allocation.
    if (std::getenv("VC_TRAP_ALLOC")) __builtin_trap();
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Mover : engine::Behaviour {
  float t = 0.0f;
  void Update() override {
    t += engine::Time::deltaTime();
    transform().SetPosition({std::cos(t) * 5.0f, std::sin(t) * 5.0f, 0.0f});
  }
};

TEST(RenderAllocation, SteadyFramesDoNotAllocate) {
  engine::Screen::SetSize(320, 180);
  engine::Shader::SetAssetRoot(VC_SOURCE_DIR "/assets");
  engine::Engine e;
  auto& render = e.AddSystem(std::make_unique<engine::RenderSystem>(std::make_unique<engine::NullDevice>(320, 180)));
  engine::DebugOverlay overlay(render);
  overlay.visible = true;
  engine::BuildTestBackground();
  auto* comet = engine::SceneObject::Create("comet");
  comet->AddComponent<Mover>();
  comet->AddComponent<engine::TrailRenderer>()->time = 1.0f;

  // Warm up past the particle and trail steady states.
  for (int i = 0; i < 180; ++i) e.Step(1.0f / 60.0f);
  allocations = 0;
  counting = true;
  for (int i = 0; i < 60; ++i) render.Render();
  counting = false;
  EXPECT_EQ(allocations.load(), 0) << "allocations in 60 render phases";
  EXPECT_GT(render.lastFrame().items, 200u);

  allocations = 0;
  counting = true;
  for (int i = 0; i < 60; ++i) e.Step(1.0f / 60.0f);
  counting = false;
  EXPECT_EQ(allocations.load(), 0) << "allocations in 60 whole frames";
}

}  // namespace
