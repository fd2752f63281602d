// One physics step (sync, Box2D step, write-back, contact dispatch) over crowded scenes, with
// sleeping on and off; replacing a planet chunk's 2,000 circles; the common queries.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/CustomCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using engine::CustomCollider2D;

// A roughly round planet chunk: one circle per surface-ish cell of a 60 x 60 disc, 2,000 in all.
std::vector<CustomCollider2D::Circle> ChunkCircles(float shift) {
  std::vector<CustomCollider2D::Circle> out;
  for (int y = 0; y < 80 && out.size() < 2000; ++y)
    for (int x = 0; x < 80 && out.size() < 2000; ++x) {
      const float dx = static_cast<float>(x) - 40.0f, dy = static_cast<float>(y) - 40.0f;
      if (dx * dx + dy * dy > 1600.0f) continue;
      out.push_back({{static_cast<float>(x) + shift, static_cast<float>(y)}, 0.7f});
    }
  return out;
}

struct Scene {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  engine::PhysicsWorld2D* world = &engine->AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  CustomCollider2D* chunk = nullptr;

  // `bodies` small dynamic bodies packed around the origin, drifting into each other; with
  // `withChunk` one of them is a planet chunk of 2,000 circles in the middle.
  Scene(int bodies, bool withChunk, bool sleeping) {
    world->SetAllowSleeping(sleeping);
    engine::Random::InitState(99);
    int made = 0;
    if (withChunk) {
      auto* o = engine::SceneObject::Create("chunk");
      o->transform().SetPosition({-40, -40, 0});
      chunk = o->AddComponent<CustomCollider2D>();
      chunk->SetCircles(ChunkCircles(0.0f));
      auto* rb = o->AddComponent<engine::Rigidbody2D>();
      rb->SetMass(5000.0f);
      ++made;
    }
    const int side = 50;
    for (int i = 0; made < bodies; ++i, ++made) {
      auto* o = engine::SceneObject::Create("body");
      const float x = -75.0f + static_cast<float>(i % side) * 3.0f;
      const float y = 45.0f + static_cast<float>(i / side) * 3.0f;
      o->transform().SetPosition({x, y, 0});
      if (i % 2)
        o->AddComponent<engine::CircleCollider2D>()->SetRadius(0.8f);
      else
        o->AddComponent<engine::BoxCollider2D>()->SetSize({1.4f, 1.0f});
      auto* rb = o->AddComponent<engine::Rigidbody2D>();
      rb->SetDrag(3.0f);  // settles within the warm-up, so sleeping has something to do
      rb->SetVelocity({engine::Random::Range(-4.0f, 4.0f), engine::Random::Range(-12.0f, -2.0f)});
    }
    for (int i = 0; i < 150; ++i) world->PhysicsStep(0.02f);  // settle into contact
  }
};

void StepScene(benchmark::State& state, int bodies, bool withChunk) {
  const bool sleeping = state.range(0) != 0;
  Scene scene(bodies, withChunk, sleeping);
  for (auto _ : state) scene.world->PhysicsStep(0.02f);
  state.counters["bodies"] = static_cast<double>(scene.world->rigidbodyCount());
  state.counters["touching pairs"] = static_cast<double>(scene.world->touchingPairCount());
  state.SetLabel(sleeping ? "sleeping on" : "sleeping off");
}

void BM_Step500WithChunk(benchmark::State& state) { StepScene(state, 500, true); }
void BM_Step2000(benchmark::State& state) { StepScene(state, 2000, false); }
BENCHMARK(BM_Step500WithChunk)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step2000)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A re-mesh: the chunk's 2,000 circles replaced by a slightly different set, then the step
// that follows it (Box2D pairs moved shapes in the step). Compare with the step alone.
void BM_ReplaceChunkCircles(benchmark::State& state) {
  Scene scene(1, true, true);
  const auto a = ChunkCircles(0.0f);
  auto b = ChunkCircles(0.25f);
  const int mode = static_cast<int>(state.range(0));
  if (mode == 2) {
    // A crater on the rim: the circles within 8 units of the impact go, a ring of new ones
    // lines the hole.
    b = a;
    const glm::vec2 impact(40.0f, 79.0f);
    std::erase_if(b, [&](const CustomCollider2D::Circle& c) { return glm::distance(c.centre, impact) < 8.0f; });
    for (int i = 0; i < 40; ++i) {
      const float t = 3.14159265f * static_cast<float>(i) / 40.0f;
      b.push_back({impact + 8.0f * glm::vec2(std::cos(t + 3.14159265f), std::sin(t + 3.14159265f)), 0.7f});
    }
  }
  if (mode == 3) b.resize(b.size() / 2);  // a chunk split in two
  bool flip = false;
  for (auto _ : state) {
    if (mode != 0) scene.chunk->SetCircles(flip ? a : b);
    scene.world->PhysicsStep(0.02f);
    flip = !flip;
  }
  static const char* names[] = {"step alone", "2000 circles moved + step", "crater re-mesh + step",
                                "2000 <-> 1000 circles + step"};
  state.SetLabel(names[mode]);
}
BENCHMARK(BM_ReplaceChunkCircles)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Every body asleep: 2,000 circles, half of them resting against a partner. Our step against
// b2World::Step alone on the same scene built straight in Box2D, in one run.
constexpr int kSleepers = 2000;
constexpr float kSleeperRadius = 0.5f;

glm::vec2 SleeperAt(int i) {
  // Partners 0.004 closer than touching: inside Box2D's slop, so they neither part nor push.
  const int pair = i / 2, side = i % 2;
  const float x = static_cast<float>(pair % 40) * 4.0f + (side ? 2.0f * kSleeperRadius - 0.004f : 0.0f);
  return {x, static_cast<float>(pair / 40) * 4.0f};
}

void BM_StepAllAsleep(benchmark::State& state) {
  const bool raw = state.range(0) != 0;
  size_t awake = 0;
  if (raw) {
    b2World world(b2Vec2(0.0f, 0.0f));
    std::vector<b2Body*> bodies;
    for (int i = 0; i < kSleepers; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(SleeperAt(i).x, SleeperAt(i).y);
      b2Body* b = world.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = kSleeperRadius;
      b->CreateFixture(&circle, 1.0f);
      bodies.push_back(b);
    }
    for (int i = 0; i < 100; ++i) world.Step(0.02f, 8, 3);
    for (auto _ : state) world.Step(0.02f, 8, 3);
    for (b2Body* b : bodies) awake += b->IsAwake() ? 1 : 0;
    state.counters["contacts"] = world.GetContactCount();
  } else {
    engine::Engine engine;
    auto& world = engine.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    std::vector<engine::Rigidbody2D*> bodies;
    for (int i = 0; i < kSleepers; ++i) {
      auto* o = engine::SceneObject::Create("sleeper");
      o->transform().SetPosition({SleeperAt(i).x, SleeperAt(i).y, 0});
      bodies.push_back(o->AddComponent<engine::Rigidbody2D>());
      o->AddComponent<engine::CircleCollider2D>()->SetRadius(kSleeperRadius);
    }
    for (int i = 0; i < 100; ++i) world.PhysicsStep(0.02f);
    for (auto _ : state) world.PhysicsStep(0.02f);
    for (auto* b : bodies) awake += b->IsSleeping() ? 0 : 1;
    state.counters["contacts"] = world.box2d().GetContactCount();
    state.counters["touching pairs"] = static_cast<double>(world.touchingPairCount());
  }
  state.counters["awake"] = static_cast<double>(awake);
  state.SetLabel(raw ? "b2World::Step alone (yardstick)" : "PhysicsWorld2D::PhysicsStep");
}
BENCHMARK(BM_StepAllAsleep)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Queries(benchmark::State& state) {
  Scene scene(500, true, true);
  std::vector<engine::RaycastHit2D> hits(100);
  std::vector<engine::Collider2D*> colliders(100);
  const int kind = static_cast<int>(state.range(0));
  float a = 0.0f;
  for (auto _ : state) {
    a += 0.01f;
    const glm::vec2 dir(std::cos(a), std::sin(a));
    int n = 0;
    if (kind == 0) n = engine::Physics2D::Raycast({0, 0}, dir, hits, 200.0f);
    if (kind == 1) n = engine::Physics2D::CircleCast({-60, 60}, 1.0f, dir, hits, 100.0f);
    if (kind == 2) n = engine::Physics2D::OverlapCircle(dir * 30.0f, 8.0f, colliders);
    benchmark::DoNotOptimize(n);
  }
  static const char* names[] = {"ray, all hits", "circle cast, all hits", "overlap circle r8"};
  state.SetLabel(names[kind]);
}
BENCHMARK(BM_Queries)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
