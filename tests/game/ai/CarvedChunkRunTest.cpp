// Headless: a large planet chunk is carved in two, its grid obstacle has the cells it covered
// sampled again, and a path asked for afterwards goes through the new gap.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../voxel/VoxelTestBody.h"
#include "engine/core/Core.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/render/Texture.h"
#include "game/ai/LocalisedGridObstacle.h"
#include "game/ai/NavigationGrid.h"
#include "game/content/Planets.h"
#include "game/foundation/Layers.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelSpawner.h"

namespace {

TEST(CarvedChunkRun, TheNextPathGoesThroughTheNewGap) {
  auto engine = std::make_unique<engine::Engine>();
  engine->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  engine::Random::InitState(3);
  engine::NavSystemConfig config;
  config.grid = Quillon::AI::GridAroundBorder(64.0f, 1.0f);
  config.useWorker = true;
  auto& nav = engine->AddSystem(std::make_unique<engine::NavSystem>(config));
  nav.SetSampler(Quillon::AI::OverlapSampler(Layers::Mask(Layers::Voxel)));

  // A wall of rock 26 wide and 90 tall across the middle of the play area, large enough that
  // both halves of the cut still count as large chunks.
  std::vector<std::string> art;
  PutBlock(art, 1, 1, 26, 90);
  engine::SceneObject* body = engine::SceneObject::Create("Wall");
  body->SetActive(false);
  auto* spawner = body->AddComponent<VoxelSpawner>();
  spawner->objectName = "Wall";
  spawner->planetMap = ScratchBody::MapFromArt(art);
  spawner->voxelObjectPrefab = Planets::VoxelChunkTemplate();
  spawner->objectMaterial = Planets::PlanetMaterial();
  spawner->voxelDestroyEffect = Planets::VoxelDestroyEffectTemplate();
  spawner->planetColour = engine::Texture2D::Solid({0.4f, 0.3f, 0.2f, 1.0f});
  body->SetActive(true);
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      nav.WaitForIdle();
      engine->Step(0.02f);
    }
  };
  step(3);
  ASSERT_EQ(spawner->chunks().size(), 1u);
  VoxelObject* chunk = spawner->chunks()[0].get();
  ASSERT_GT(chunk->totalDensity(), chunk->gridDensityMinScan);
  chunk->sceneObject().AddComponent<Quillon::AI::LocalisedGridObstacle>();
  nav.Rescan();
  step(20);

  auto path = [&](glm::vec2 from, glm::vec2 to) {
    std::optional<engine::NavPath> got;
    nav.RequestPath(from, to, chunk->sceneObject().id(), [&got](const engine::NavPath& p) { got = p; });
    step(2);
    return got;
  };
  const auto around = path({-30, 0}, {30, 0});
  ASSERT_TRUE(around && around->ok());
  EXPECT_GT(around->length, 100.0f);
  const uint64_t boxesBefore = nav.scanner().boxesQueued();

  // Carve a band right across the middle.
  for (float x = -16.0f; x <= 16.0f; x += 1.5f) chunk->ObjectImpact({x, 0.0f, 0.0f}, 3.0f, 4.0f, false);
  step(30);  // the rebuild, the split, and the obstacle's next check (0.2 s apart)
  int pieces = 0;
  for (const auto& c : spawner->chunks()) pieces += c && !c->sceneObject().pendingDestroy();
  EXPECT_EQ(pieces, 2) << "the cut splits the wall";
  for (const auto& c : spawner->chunks()) {
    if (!c) continue;
    EXPECT_GT(c->totalDensity(), c->gridDensityMinScan) << "both halves are still large";
  }
  EXPECT_GT(nav.scanner().boxesQueued(), boxesBefore) << "the chunk told the grid";
  EXPECT_EQ(nav.scanner().pendingBoxes(), 0u);

  const auto through = path({-30, 0}, {30, 0});
  ASSERT_TRUE(through && through->ok());
  EXPECT_LT(through->length, 65.0f);
  for (const glm::vec2& w : through->waypoints) EXPECT_LT(std::abs(w.y), 4.0f) << "stays in the gap";
}

}  // namespace
