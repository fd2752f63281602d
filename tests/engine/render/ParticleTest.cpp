/*
 * Runs particle systems through whole lifetimes and checks when they stop, what the stop does to
 * their object, and how hits are reported. Each test opens a render harness, configures the
 * system's modules before the first step, then moves time on with fixed steps, so particle counts
 * and frame numbers can be worked out by hand. Small behaviours on the same objects record the
 * callbacks. The collision test swaps in a query of its own, which is held by the class and not by
 * one system, so it has to be taken out again at the end.
 */
#include <gtest/gtest.h>

#include "RenderHarness.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

namespace {

struct StopListener : engine::Behaviour {
  int stopped = 0;
  int frameOfStop = -1;
  void OnParticleSystemStopped() override {
    ++stopped;
    frameOfStop = static_cast<int>(engine::Time::frameCount());
  }
};

struct HitListener : engine::Behaviour {
  std::vector<std::string> others;
  void OnParticleCollision(engine::SceneObject& other) override { others.push_back(other.name()); }
};

// The physics world is not needed: a wall at x = 2 stands in for the collision query.
bool WallAtTwo(glm::vec2 from, glm::vec2 to, float, uint32_t, engine::ParticleCollisionHit& hit, engine::SceneObject* wall) {
  // The crossing test is half-open: a step from 1.5 to 2.0 hits with t = 1, and a step that starts
  // at 2.0 does not hit again. It also keeps the divisor below positive.
  if (from.x < 2.0f && to.x >= 2.0f) {
    const float t = (2.0f - from.x) / (to.x - from.x);
    hit.object = wall;
    hit.point = from + (to - from) * t;
    hit.normal = {-1.0f, 0.0f};
    return true;
  }
  return false;
}

TEST(ParticleSystem, StopsAfterItsLastParticleAndNotifiesOnce) {
  RenderHarness h;
  // On the GL device when there is one (the draw path runs too); the logic is the same on null.
  if (!h.OpenGL().empty()) h.OpenNull();
  auto* cam = engine::SceneObject::Create("camera")->AddComponent<engine::Camera>();
  cam->transform().SetPosition({0, 0, -10});

  auto* o = engine::SceneObject::Create("effect");
  auto* listener = o->AddComponent<StopListener>();
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->main.loop = false;
  ps->main.duration = 0.5f;
  ps->main.startLifetime = 0.3f;
  ps->main.stopAction = engine::ParticleStopAction::Callback;
  ps->emission.rateOverTime = 20.0f;
  ps->emission.bursts.push_back({0.0f, 5});
  ps->colourOverLifetime.enabled = true;
  ps->sizeOverLifetime.enabled = true;
  EXPECT_TRUE(ps->isPlaying()) << "plays on activation";

  h.engine->Step(0.1f);
  // The burst at time 0 alone gives five particles, before the rate adds its share.
  EXPECT_GT(ps->particleCount(), 4);
  EXPECT_GT(h.render->lastFrame().items, 0u);
  // Starts at 1 because one step has already run above.
  int frame = 1;
  while (ps->isPlaying() && frame < 100) h.engine->Step(0.1f), ++frame;
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(engine::ParticleSystem::StoppedOn(*o));
  EXPECT_EQ(ps->particleCount(), 0);
  // Emission ends at 0.5 s and particles age in the frame they are born, so the last one
  // (0.3 s of life) is gone by 0.7-0.8 s.
  EXPECT_GE(frame, 7);
  EXPECT_LE(frame, 8);
  EXPECT_EQ(listener->stopped, 1);
  for (int i = 0; i < 5; ++i) h.engine->Step(0.1f);
  EXPECT_EQ(listener->stopped, 1) << "a stopped system notifies once";

  // Stop while looping: no new particles, notification when the rest have died.
  ps->main.loop = true;
  ps->Play();
  h.engine->Step(0.1f);
  ps->Stop();
  // Particles born in the last step are still alive, so the system counts as playing although it
  // no longer emits. Five more steps of 0.1 s outlast their 0.3 s of life.
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  for (int i = 0; i < 5; ++i) h.engine->Step(0.1f);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(listener->stopped, 2);

  ps->Play();
  // Clearing leaves nothing to wait for, so the system ends and notifies inside this call; no step
  // runs before the checks.
  ps->Stop(engine::ParticleStopBehaviour::StopEmittingAndClear);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(listener->stopped, 3);
}

TEST(ParticleSystem, StopActionsDisableOrDestroyTheObject) {
  RenderHarness h;
  h.OpenNull();
  for (auto action : {engine::ParticleStopAction::Disable, engine::ParticleStopAction::Destroy}) {
    auto* o = engine::SceneObject::Create("effect");
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->main.loop = false;
    ps->main.duration = 0.1f;
    ps->main.startLifetime = 0.1f;
    ps->main.stopAction = action;
    // Tells whether the object still exists: it must turn false after Destroy, when the raw
    // pointer o may no longer be used.
    engine::Ref<engine::SceneObject> ref(o);
    // Ten steps make 0.5 s, well past the 0.1 s of emission plus 0.1 s of particle life.
    for (int i = 0; i < 10; ++i) h.engine->Step(0.05f);
    if (action == engine::ParticleStopAction::Disable) {
      ASSERT_TRUE(ref);
      EXPECT_FALSE(ref->activeSelf());
    } else {
      EXPECT_FALSE(ref);
    }
  }
}

TEST(ParticleSystem, CollisionsReachBothObjectsWithTheIntersectionPoint) {
  RenderHarness h;
  h.OpenNull();
  auto* wall = engine::SceneObject::Create("wall");
  auto* wallListener = wall->AddComponent<HitListener>();
  engine::ParticleSystem::SetCollisionQuery(
      [wall](glm::vec2 a, glm::vec2 b, float r, uint32_t m, engine::ParticleCollisionHit& hit) { return WallAtTwo(a, b, r, m, hit, wall); });

  auto* o = engine::SceneObject::Create("beam");
  auto* beamListener = o->AddComponent<HitListener>();
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->main.simulationSpace = engine::ParticleSimulationSpace::World;
  ps->main.startSpeed = 10.0f;
  ps->main.startLifetime = 2.0f;
  ps->shape.shape = engine::ParticleShape::Cone;
  ps->shape.angle = 0.0f;  // straight along +x
  // With no steady rate, the burst is the only source and exactly three particles fly.
  ps->emission.rateOverTime = 0.0f;
  ps->emission.bursts.push_back({0.0f, 3});
  ps->collision.enabled = true;

  // Catch the events in the frame they happen, as the beam's hook does.
  struct Reader : engine::Behaviour {
    engine::ParticleSystem* ps = nullptr;
    engine::SceneObject* wall = nullptr;
    std::vector<engine::ParticleCollisionEvent> events;
    void OnParticleCollision(engine::SceneObject& other) override {
      // One callback covers all of this frame's hits on the wall, so the single call must fetch
      // every event.
      if (&other == wall) ps->GetCollisionEvents(other, events);
    }
  };
  auto* reader = o->AddComponent<Reader>();
  // AddComponent takes no arguments here, so both pointers are filled in before the first step can
  // deliver a collision.
  reader->ps = ps;
  reader->wall = wall;

  // At speed 10 a particle moves 0.5 per step and needs about four steps to reach x = 2; six leave
  // some room.
  for (int i = 0; i < 6; ++i) h.engine->Step(0.05f);
  ASSERT_EQ(wallListener->others.size(), 1u) << "one call per hit object per frame";
  EXPECT_EQ(wallListener->others[0], "beam");
  ASSERT_EQ(beamListener->others.size(), 1u);
  EXPECT_EQ(beamListener->others[0], "wall");
  ASSERT_EQ(reader->events.size(), 3u);
  for (const auto& e : reader->events) {
    EXPECT_NEAR(e.intersection.x, 2.0f, 1e-5f);
    EXPECT_NEAR(e.intersection.y, 0.0f, 1e-5f);
    EXPECT_EQ(e.object.get(), wall);
  }
  EXPECT_EQ(ps->particleCount(), 0) << "lifetime loss 1 kills the particle on impact";
  // The lambda holds a pointer to this test's wall, so it must not stay installed for later tests.
  engine::ParticleSystem::SetCollisionQuery(nullptr);
}

}  // namespace
