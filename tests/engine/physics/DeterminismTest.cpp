#include <cstdint>
#include <cstring>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/CustomCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"

namespace physics_test {
namespace {

// Every body's position and velocity bits.
uint64_t MotionHash(const std::vector<engine::Rigidbody2D*>& bodies) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (auto* rb : bodies) {
    mix(rb->position().x);
    mix(rb->position().y);
    mix(rb->velocity().x);
    mix(rb->velocity().y);
    mix(rb->angularVelocity());
  }
  return h;
}

// A scripted scene: a chunk of circles, boxes, balls and polygons thrown at each other, with
// impulses at fixed steps. Returns a hash of every body's position and velocity bits.
uint64_t RunScene(int steps) {
  engine::Engine engine;
  auto& world = engine.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  (void)world;
  std::vector<engine::Rigidbody2D*> bodies;
  auto* chunkObject = engine::SceneObject::Create("chunk");
  auto* chunk = chunkObject->AddComponent<engine::CustomCollider2D>();
  std::vector<engine::CustomCollider2D::Circle> circles;
  for (int i = 0; i < 200; ++i) circles.push_back({{static_cast<float>(i % 20), static_cast<float>(i / 20)}, 0.7f});
  chunk->SetCircles(circles);
  bodies.push_back(chunkObject->AddComponent<engine::Rigidbody2D>());
  bodies.back()->SetMass(400.0f);
  engine::Random::InitState(7);
  for (int i = 0; i < 60; ++i) {
    auto* o = engine::SceneObject::Create("b");
    o->transform().SetPosition({-30.0f + static_cast<float>(i % 10) * 3.0f, 20.0f + static_cast<float>(i / 10) * 3.0f, 0});
    if (i % 3 == 0) {
      o->AddComponent<engine::CircleCollider2D>()->SetRadius(0.6f);
    } else if (i % 3 == 1) {
      o->AddComponent<engine::BoxCollider2D>()->SetSize({1.2f, 0.8f});
    } else {
      const glm::vec2 pts[] = {{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.4f}, {0, 1}};
      o->AddComponent<engine::PolygonCollider2D>()->SetPoints(pts);
    }
    auto* rb = o->AddComponent<engine::Rigidbody2D>();
    rb->SetVelocity({engine::Random::Range(-5.0f, 5.0f), engine::Random::Range(-30.0f, -10.0f)});
    rb->SetAngularVelocity(engine::Random::Range(-90.0f, 90.0f));
    bodies.push_back(rb);
  }
  for (int s = 0; s < steps; ++s) {
    if (s % 100 == 50)
      for (size_t i = 0; i < bodies.size(); i += 7) bodies[i]->AddForce({0, 20}, engine::ForceMode2D::Impulse);
    if (s == 500) chunk->SetCircles(std::span(circles.data(), 150));
    engine.Step(0.02f);
  }
  return MotionHash(bodies);
}

// The pieces of a shattered planet: squares outlined by thin quads, side by side so that they
// touch along their shared sides, thrown apart. With `queryFirst` a query in the frame they are
// made gives them their proxies before they take their layer and scale.
uint64_t RunShatteredPieces(bool queryFirst, int steps) {
  engine::Engine engine;
  engine.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  constexpr float h = 1.0f, t = 0.7f;  // half the side, and inside the quads
  const std::vector<engine::CustomCollider2D::Polygon> outline = {{{{{-h, -h}, {h, -h}, {t, -t}, {-t, -t}}}, 4},
                                                                  {{{{h, -h}, {h, h}, {t, t}, {t, -t}}}, 4},
                                                                  {{{{h, h}, {-h, h}, {-t, t}, {t, t}}}, 4},
                                                                  {{{{-h, h}, {-h, -h}, {-t, -t}, {-t, t}}}, 4}};
  std::vector<engine::Rigidbody2D*> bodies;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const glm::vec2 at(static_cast<float>(x) * 2.0f * h, static_cast<float>(y) * 2.0f * h);
      auto* o = engine::SceneObject::Create("piece");
      o->transform().SetPosition(glm::vec3(at, 0.0f));
      o->AddComponent<engine::CustomCollider2D>()->SetPolygons(outline);
      auto* rb = o->AddComponent<engine::Rigidbody2D>();
      rb->SetVelocity((at - glm::vec2(3.0f * h, 2.0f * h)) * 2.0f);
      bodies.push_back(rb);
    }
  if (queryFirst) {
    engine::Collider2D* found[4] = {};
    engine::Physics2D::OverlapPoint({50, 50}, found);
  }
  for (engine::Rigidbody2D* rb : bodies) {
    rb->sceneObject().SetLayer(9);
    rb->transform().SetLocalScale(glm::vec3(1.0f));
  }
  for (int s = 0; s < steps; ++s) engine.Step(0.02f);
  return MotionHash(bodies);
}

TEST(Determinism, TheSameScriptedSceneGivesTheSameHash) {
  const uint64_t a = RunScene(1000);
  const uint64_t b = RunScene(1000);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, RunScene(999));  // the hash does see the motion
}

TEST(Determinism, PiecesGivenTheirProxiesByAQueryPlayOutAsThoseGivenThemByTheStep) {
  const uint64_t byStep = RunShatteredPieces(false, 60);
  EXPECT_EQ(RunShatteredPieces(true, 60), byStep);
  EXPECT_NE(RunShatteredPieces(false, 59), byStep);  // the hash does see the motion
}

}  // namespace
}  // namespace physics_test
