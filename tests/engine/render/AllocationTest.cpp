// Steady frames must not allocate: sprites, meshes, lines, trails, particles and the overlay
// all reuse their buffers once warmed up.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/TestBackground.h"
#include "engine/render/TrailRenderer.h"
#include "support/AllocationCounter.h"

namespace {

struct Mover : engine::Behaviour {
  float t = 0.0f;
  void Update() override {
    t += engine::Time::deltaTime();
    transform().SetPosition({std::cos(t) * 5.0f, std::sin(t) * 5.0f, 0.0f});
  }
};

TEST(RenderAllocation, SteadyFramesDoNotAllocate) {
  ASSERT_TRUE(vc::test::AllocationHookIsLive());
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
  vc::test::AllocationCounter allocations;
  for (int i = 0; i < 60; ++i) render.Render();
  EXPECT_EQ(allocations.Count(), 0) << "allocations in 60 render phases";
  // The background's stars in view (the overlay's text is one piece since it is batched).
  EXPECT_GT(render.lastFrame().items, 150u);

  allocations.Reset();
  for (int i = 0; i < 60; ++i) e.Step(1.0f / 60.0f);
  EXPECT_EQ(allocations.Count(), 0) << "allocations in 60 whole frames";
}

}  // namespace
