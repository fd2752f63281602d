/*
 * Checks a thrown rock's life against a test world that records velocities, impacts and sounds,
 * without real physics. The fixture builds a rock and a chunk template in memory; Throw sets an
 * aim and goes through the weapon controller, and the tests then call the collision handler
 * themselves, so mass and layer of the struck object decide the outcome. Engine steps matter,
 * because velocity recording and removal happen there and not in the calls. The last test leaves
 * the fixture aside and plays the registered impact effect with reduced motion off and on.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/platform/Preferences.h"
#include "engine/render/ParticleSystem.h"
#include "game/weapons/Meteor.h"
#include "game/weapons/WeaponContent.h"

namespace {

using namespace Quillon::Weapons;
using vctest::TestWorld;

struct MeteorFixture : ::testing::Test {
  engine::Engine engine;
  TestWorld world;
  WeaponController* controller = nullptr;
  WeaponData rockData, chunkData;
  engine::Template chunkTmpl;
  WeaponTemplate rock;

  void SetUp() override {
    // A fixed seed repeats the same random draws in each run, so the checks on chunk velocities
    // cannot vary.
    engine::Random::InitState(7);
    controller = engine::SceneObject::Create("WeaponController")->AddComponent<WeaponController>();
    rockData.IsTargettable = true;
    rockData.MaximumInstances = -1;
    rockData.Speed = 70.0f;
    rockData.Radius = 7.0f;
    rockData.Intensity = 2.5f;
    rockData.instantiatedAudio = "launch";
    rockData.impactedAudio = "impact";
    // The copy has to come after the fields above are set, or chunks would lack the speed and
    // radius. Only the impact sound then differs.
    chunkData = rockData;
    chunkData.impactedAudio = "";
    chunkTmpl.name = "MeteorChunk";
    // The lambda keeps `this`, and the meteor it builds points into the fixture, so the template
    // must not be built from after the fixture is gone. A chunk gets no chunk template of its own,
    // which leaves `chunks` null.
    chunkTmpl.build = [this](engine::SceneObject& r) {
      auto* m = r.AddComponent<Meteor>();
      m->data = &chunkData;
      world.masses[&r] = 1.0f;
    };
    rock.tmpl.name = "Meteor";
    rock.data = &rockData;
    rock.tmpl.build = [this](engine::SceneObject& r) {
      r.SetLayer(Layers::Weapon);
      auto* m = r.AddComponent<Meteor>();
      m->data = &rockData;
      m->chunks = &chunkTmpl;
      world.masses[&r] = 5.0f;
    };
    WeaponController::SelectWeapon(&rock);
  }

  // Drag from `start` to `end` (world units) and release.
  Meteor* Throw(glm::vec2 start, glm::vec2 end) {
    // The aim must be in place before UseWeapon, since a launch without a provided aim makes no
    // rock.
    controller->aim = {start, end, true, CameraControl::OrthographicSize()};
    RaycastHit hit;
    hit.point = glm::vec3(end, 0);
    WeaponController::UseWeapon(hit);
    // The cast is unchecked and holds because the selected template builds a Meteor.
    return static_cast<Meteor*>(controller->_instantiatedWeapon.get());
  }
  // A destroyed object can still be found until the engine steps, hence the pendingDestroy test.
  // Callers index the result, so they rely on the order in which objects are found.
  std::vector<Meteor*> Chunks() {
    std::vector<Meteor*> all, out;
    engine.FindObjectsOfType(all);
    for (Meteor* m : all)
      if (m->name() == "MeteorChunk" && !m->sceneObject().pendingDestroy()) out.push_back(m);
    return out;
  }
};

TEST_F(MeteorFixture, LaunchesFromBeyondTheViewAlongTheDrag) {
  Meteor* m = Throw({0, 0}, {30, 0});
  ASSERT_NE(m, nullptr);
  // Camera size 100: it starts 150 behind the drag's start and flies at 70 × (1 + 30/150).
  EXPECT_NEAR(m->transform().position().x, -150.0f, 1e-3f);
  EXPECT_NEAR(world.velocities[&m->sceneObject()].x, 84.0f, 1e-3f);
  EXPECT_NEAR(world.velocities[&m->sceneObject()].y, 0.0f, 1e-4f);
  EXPECT_NEAR(m->transform().right().x, 1.0f, 1e-5f);
  EXPECT_TRUE(m->isActive);
  EXPECT_EQ(world.calls.back(), "Sound:launch");

  // A longer drag throws harder.
  Meteor* hard = Throw({0, 0}, {90, 0});
  EXPECT_GT(world.velocities[&hard->sceneObject()].x, 84.0f);

  // Without an aim the meteor is not made at all.
  controller->aim.provided = false;
  // Earlier rocks may still be listed, so the test compares sizes and does not expect zero.
  const size_t before = controller->_activeWeaponsInScene.size();
  WeaponController::UseWeapon(RaycastHit{});
  EXPECT_EQ(controller->_activeWeaponsInScene.size(), before);
}

TEST_F(MeteorFixture, StrikingALighterBodyCarvesAndFliesOn) {
  Meteor* m = Throw({0, 0}, {30, 0});
  auto* pebble = engine::SceneObject::Create("Pebble");
  pebble->SetLayer(Layers::VoxelPiece);
  world.chunks.insert(pebble);
  world.masses[pebble] = 5.0f;  // as heavy as the rock: not heavier, so it flies on
  m->OnWeaponCollisionEnter(*pebble, glm::vec2(0, 0));
  EXPECT_TRUE(m->isActive);
  ASSERT_EQ(world.impacts.size(), 1u);
  EXPECT_EQ(world.impacts[0].range, 7.0f);
  EXPECT_EQ(world.impacts[0].intensity, 2.5f);
  EXPECT_TRUE(Chunks().empty());
}

TEST_F(MeteorFixture, StrikingAStaticPlanetBreaksItIntoTwoChunks) {
  Meteor* m = Throw({0, 0}, {30, 0});
  // Without this step `velocity` would not yet hold the launch speed, and the chunk checks below
  // are built on it.
  engine.Step(0.02f);  // the late step records the body's velocity
  const glm::vec2 v = m->velocity;
  ASSERT_GT(v.x, 0.0f);
  // A round position makes the results exact: the carve is centred on the rock at (10, 20), not on
  // the contact at (11, 20), and the chunks appear one unit off on both axes, at (11, 21) and (9,
  // 19).
  m->transform().SetPosition(glm::vec3(10, 20, 0));
  auto* planet = engine::SceneObject::Create("Planet");
  planet->SetLayer(Layers::Voxel);
  world.chunks.insert(planet);  // planet chunks have no body

  m->OnWeaponCollisionEnter(*planet, glm::vec2(11, 20));
  m->OnWeaponCollisionEnter(*planet, glm::vec2(11, 20));  // a second contact in the same frame
  EXPECT_FALSE(m->isActive);
  EXPECT_EQ(world.impacts.size(), 2u) << "each contact carves; only the first breaks the rock";
  EXPECT_EQ(world.impacts[0].position, glm::vec3(10, 20, 0));
  EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "Sound:impact"), 1);

  std::vector<Meteor*> chunks = Chunks();
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0]->transform().position(), glm::vec3(11, 21, 0));
  EXPECT_EQ(chunks[1]->transform().position(), glm::vec3(9, 19, 0));
  const glm::vec2 v1 = world.velocities[&chunks[0]->sceneObject()];
  const glm::vec2 v2 = world.velocities[&chunks[1]->sceneObject()];
  // The first chunk keeps half the rock's velocity and the second a third, each with a random push
  // of at most 30. For a rock at 84 the centres are 42 and 28.
  EXPECT_LE(glm::length(v1 - v * 0.5f), 30.0f + 1e-3f);
  EXPECT_LE(glm::length(v2 - v / 3.0f), 30.0f + 1e-3f);
  EXPECT_NE(v1, v2);
  EXPECT_TRUE(chunks[0]->isActive && chunks[1]->isActive) << "chunks are launched as meteors";
  EXPECT_EQ(chunks[0]->chunks, nullptr);

  // The Ref turns false once the object is destroyed, where the raw pointer `m` would dangle after
  // the step.
  const engine::Ref<engine::SceneObject> rockObject = &m->sceneObject();
  engine.Step(0.02f);
  EXPECT_FALSE(rockObject) << "the rock is removed";
  EXPECT_TRUE(controller->_activeWeaponsInScene.empty());
}

TEST_F(MeteorFixture, EndsOnTimeOutAndEndsWeaponsItMeets) {
  Meteor* m = Throw({0, 0}, {30, 0});
  Meteor* other = Throw({0, 50}, {30, 50});
  // Lowered from the template's 5, so that the struck weapon is lighter than the rock.
  world.masses[&other->sceneObject()] = 1.0f;
  m->OnWeaponCollisionEnter(other->sceneObject(), glm::vec2(0, 0));
  EXPECT_FALSE(other->isActive) << "a weapon that is hit ends";
  EXPECT_TRUE(m->isActive) << "and a lighter one does not stop the rock";

  const engine::Ref<Meteor> rock = m;
  // 99 steps of 0.02 s make 1.98 s, just short of the lifetime; the three below reach 2.04 s, past
  // it with room for the removal.
  for (int i = 0; i < 99; ++i) engine.Step(0.02f);
  ASSERT_TRUE(rock);
  EXPECT_TRUE(rock->isActive);
  for (int i = 0; i < 3; ++i) engine.Step(0.02f);
  EXPECT_FALSE(rock) << "the lifetime is timeToWaitForRemoval (2 s); then it breaks up and is removed";
}

}  // namespace

namespace {

using Quillon::Weapons::kMeteorFlashSeconds;

// Looks at direct children only and gives -1 when none has the name, so a missing child cannot
// pass for one with zero particles. The named child must carry a ParticleSystem.
int ParticlesOn(engine::SceneObject* root, const char* child) {
  for (size_t i = 0; i < root->transform().childCount(); ++i) {
    engine::SceneObject& o = root->transform().GetChild(i)->sceneObject();
    if (o.name() == child) return o.GetComponent<engine::ParticleSystem>()->particleCount();
  }
  return -1;
}

// The strike's flash, debris and sparks, from the effect the game pools, with the motion
// preference off and on: only the flash answers to it.
TEST(MeteorImpactEffect, FlashesUnlessMotionIsReducedAndDebrisOutlastsTheRest) {
  engine::Preferences::OpenShared(engine::Preferences::kInMemory);
  const engine::Template& effect = Quillon::Weapons::RegisterWeaponContent(VC_SOURCE_DIR "/assets").meteorImpactEffect;
  struct Case {
    int reducedMotion;
    bool flash;
  };
  // Going back to 0 in the third case shows that the preference is read anew for a new effect and
  // that the reduced setting does not stick.
  for (const Case c : {Case{0, true}, Case{1, false}, Case{0, true}}) {
    engine::Engine engine;
    // Set before the effect is instantiated, so the new instance starts under this setting.
    engine::Preferences::Shared().SetInt("ReducedMotion", c.reducedMotion);
    engine::SceneObject* fx = engine::Instantiate(effect, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), nullptr);
    ASSERT_NE(fx, nullptr);
    engine.Step(1.0f / 60.0f);
    const int debris = fx->GetComponent<engine::ParticleSystem>()->particleCount();
    EXPECT_GT(debris, 20) << "reduced motion " << c.reducedMotion;
    EXPECT_GT(ParticlesOn(fx, "Sparks"), 20);
    EXPECT_EQ(ParticlesOn(fx, "Flash"), c.flash ? 1 : 0) << "reduced motion " << c.reducedMotion;
    // The flash is gone soon; the debris, on the root where the pool looks, is still flying.
    for (float t = 0.0f; t < kMeteorFlashSeconds + 0.05f; t += 1.0f / 60.0f) engine.Step(1.0f / 60.0f);
    EXPECT_EQ(ParticlesOn(fx, "Flash"), 0);
    for (float t = 0.0f; t < 0.5f; t += 1.0f / 60.0f) engine.Step(1.0f / 60.0f);
    EXPECT_EQ(ParticlesOn(fx, "Sparks"), 0) << "the sparks are out";
    EXPECT_GT(fx->GetComponent<engine::ParticleSystem>()->particleCount(), 0) << "the debris is not";
  }
  // The shared preferences outlive this test, so the value is put back for tests that run later in
  // the same process.
  engine::Preferences::Shared().SetInt("ReducedMotion", 0);
}

}  // namespace
