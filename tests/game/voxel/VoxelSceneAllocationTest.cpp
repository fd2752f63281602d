// Counts heap allocations in whole engine frames around a planet: once warm, a frame that
// carves a chunk, starts the components made since the last one and tears down objects that
// were destroyed must not allocate (the heavy scenario does all three every few frames), and
// neither may a hit that shows its crater effect.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VoxelTestBody.h"
#include "engine/core/Core.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "game/content/Planets.h"
#include "game/foundation/ObjectPoolManager.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelSpawner.h"
#include "support/AllocationCounter.h"

namespace {

std::vector<int> sceneAllocStarts;

// Components that record the order their Start runs in; made in the opposite order of their
// execution order, so the frame has to sort them.
struct LateStarter : engine::Behaviour {
  static constexpr int executionOrder = 50;
  void Start() override { sceneAllocStarts.push_back(executionOrder); }
};
struct EarlyStarter : engine::Behaviour {
  static constexpr int executionOrder = -50;
  void Start() override { sceneAllocStarts.push_back(executionOrder); }
};

engine::SceneObject* MakeStarters(int round) {
  engine::SceneObject* root = engine::SceneObject::Create("starters");
  root->AddComponent<LateStarter>();
  root->AddComponent<EarlyStarter>();
  // Children make the teardown walk a tree.
  for (int k = 0; k < 2 + round % 2; ++k) {
    engine::SceneObject* child = engine::SceneObject::Create("starter child");
    child->transform().SetParent(&root->transform(), false);
    child->AddComponent<LateStarter>();
    child->AddComponent<EarlyStarter>();
  }
  return root;
}

// A block of a single chunk, made and settled by one frame.
VoxelObject* MakeBlockChunk(engine::Engine& engine) {
  std::vector<std::string> art;
  PutBlock(art, 1, 1, 40, 30);
  engine::SceneObject* body = engine::SceneObject::Create("Body");
  body->SetActive(false);
  auto* spawner = body->AddComponent<VoxelSpawner>();
  spawner->objectName = "Body";
  spawner->planetMap = ScratchBody::MapFromArt(art);
  spawner->voxelObjectPrefab = Planets::VoxelChunkTemplate();
  body->SetActive(true);
  engine.Step(0.02f);
  return spawner->chunks().size() == 1 ? spawner->chunks()[0].get() : nullptr;
}

}  // namespace

// Crater effects come from their pool and go back to it once shown: with a few of them alive
// at a time, warm hits take no new ones, neither for the effect nor for its removal.
TEST(VoxelSceneAllocation, WarmHitsShowPooledCraterEffectsWithoutAllocating) {
  ASSERT_TRUE(vc::test::AllocationHookIsLive());
  auto engine = std::make_unique<engine::Engine>();
  engine->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  engine::Random::InitState(5);
  auto* pools = engine::SceneObject::Create("ObjectPoolManager")->AddComponent<Quillon::Utilities::ObjectPoolManager>();
  VoxelObject* chunk = MakeBlockChunk(*engine);
  ASSERT_NE(chunk, nullptr);
  ASSERT_NE(chunk->impactEffect, nullptr);
  const engine::Template& effect = *chunk->impactEffect;
  const glm::vec3 at = chunk->transform().position() + glm::vec3(0.0f, 14.0f, 0.0f);
  // A hit every 0.6 s against effects that last 2 s: four out at once at most.
  long counted = 0;
  for (int round = 0; round < 16; ++round) {
    vc::test::AllocationCounter allocations;
    chunk->ObjectImpact(at, 2.0f, 1.0f, true);
    for (int f = 0; f < 30; ++f) engine->Step(0.02f);
    if (round >= 8) counted += allocations.Count();
  }
  EXPECT_EQ(counted, 0);
  ASSERT_EQ(pools->pools().count(&effect), 1u);
  const auto& pool = *pools->pools().at(&effect);
  EXPECT_EQ(pool.all().size(), 8u) << "the pool kept its first clones and made no more";
  EXPECT_GE(pool.available().size(), 4u) << "shown effects went back";
  engine.reset();
}

TEST(VoxelSceneAllocation, WarmFramesThatCarveStartAndDestroyDoNotAllocate) {
  ASSERT_TRUE(vc::test::AllocationHookIsLive());
  sceneAllocStarts.reserve(256);  // the record itself must not allocate in the counted frames
  auto engine = std::make_unique<engine::Engine>();
  engine->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  engine::Random::InitState(3);
  VoxelObject* chunk = MakeBlockChunk(*engine);
  ASSERT_NE(chunk, nullptr);
  VoxelSpawner* spawner = chunk->spawner.get();

  // Each round, outside the count: the last round's objects are destroyed, new ones made and
  // the chunk hit (without the impact effect, which is an object of its own), always in the
  // same crater so that the mesh stops growing. The frames that follow do the destroying,
  // starting and rebuilding.
  const glm::vec3 at = chunk->transform().position() + glm::vec3(0.0f, 14.0f, 0.0f);
  engine::SceneObject* previous = nullptr;
  long counted = 0;
  size_t startsBefore = 0;
  std::uint64_t rebuildsBefore = 0;
  for (int round = 0; round < 12; ++round) {
    if (previous) engine::Destroy(previous);
    previous = MakeStarters(round);
    if (round == 6) rebuildsBefore = chunk->core().meshVersion;
    chunk->ObjectImpact(at, 2.0f, 1.0f, false);
    startsBefore = sceneAllocStarts.size();
    vc::test::AllocationCounter allocations;
    for (int f = 0; f < 3; ++f) engine->Step(0.02f);
    if (round >= 6) counted += allocations.Count();
  }
  EXPECT_EQ(counted, 0);
  // The last round's starters (four objects) ran by execution order.
  const std::vector<int> lastRound(sceneAllocStarts.begin() + static_cast<std::ptrdiff_t>(startsBefore),
                                   sceneAllocStarts.end());
  const std::vector<int> expected = {-50, -50, -50, -50, 50, 50, 50, 50};
  EXPECT_EQ(lastRound, expected);
  EXPECT_EQ(spawner->chunks().size(), 1u) << "the hits only scar the block";
  EXPECT_GE(chunk->core().meshVersion, rebuildsBefore + 6) << "every counted round rebuilt the chunk";
  engine.reset();
}
