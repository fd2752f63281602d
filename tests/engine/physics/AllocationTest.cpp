// Steps and queries must not allocate once warmed up: count every operator new.
#include <array>

#include "PhysicsFixture.h"
#include "engine/physics/CustomCollider2D.h"
#include "support/AllocationCounter.h"

namespace physics_test {
namespace {

class Counter : public engine::Behaviour {
 public:
  int enters = 0, stays = 0;
  float lastSpeed = 0.0f;
  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    ++enters;
    lastSpeed = glm::length(c.relativeVelocity);
  }
  void OnCollisionStay2D(const engine::Collision2D&) override { ++stays; }
};

class AllocationTest : public PhysicsFixture {};

TEST_F(AllocationTest, StepsAndQueriesDoNotAllocateOnceWarm) {
  ASSERT_TRUE(vc::test::AllocationHookIsLive());
  std::vector<Counter*> counters;
  for (int i = 0; i < 40; ++i) {
    auto* c = Circle("ball", {static_cast<float>(i % 8) * 1.5f, static_cast<float>(i / 8) * 1.5f}, 0.5f);
    Body(c)->SetVelocity({i % 2 ? 3.0f : -3.0f, i % 3 ? 2.0f : -2.0f});
    counters.push_back(c->sceneObject().AddComponent<Counter>());
  }
  auto* chunk = Make("chunk", {5, -6})->AddComponent<engine::CustomCollider2D>();
  std::vector<engine::CustomCollider2D::Circle> circles;
  for (int i = 0; i < 30; ++i) circles.push_back({{static_cast<float>(i) * 0.5f, 0}, 0.7f});
  chunk->SetCircles(circles);
  // An outline of quads re-meshed every step, one quad moving back and forth.
  auto* outline = Make("outline", {-12, 0})->AddComponent<engine::CustomCollider2D>();
  Body(outline)->SetVelocity({0, 1});
  std::vector<engine::CustomCollider2D::Polygon> quads;
  for (int i = 0; i < 24; ++i) {
    const float x = static_cast<float>(i % 6) * 1.1f, y = static_cast<float>(i / 6) * 1.1f;
    quads.push_back({{{{x, y}, {x + 1, y}, {x + 1, y + 0.4f}, {x, y + 0.4f}}}, 4});
  }
  outline->SetPolygons(quads);
  Box("wall", {5, 12}, {30, 1});
  // Switched off and on every step: its proxies wait in the batch made at the next step.
  engine::Rigidbody2D* blinking = Body(Circle("blinking", {-3, -3}, 0.5f));
  // Resting on a static box from the start: its pair is carried over without its points.
  Body(Circle("resting", {20, 0}, 0.5f));
  Box("shelf", {20, -0.9f}, {4, 1});
  int tick = 0;
  std::array<engine::RaycastHit2D, 16> hits;
  std::array<engine::Collider2D*, 16> found{};
  auto work = [&] {
    blinking->SetSimulated(++tick % 2 == 0);
    quads[7].points[2].y += tick % 2 ? 0.2f : -0.2f;
    outline->SetPolygons(quads);
    world_->PhysicsStep(0.02f);
    engine::Physics2D::Raycast({-5, 3}, {1, 0}, hits);
    engine::Physics2D::CircleCast({-5, 3}, 0.5f, {1, 0.1f}, hits);
    engine::Physics2D::Linecast({-5, -5}, {15, 15}, hits);
    engine::Physics2D::OverlapCircle({5, 3}, 4.0f, found);
    engine::Physics2D::OverlapPoint({5, -6}, found);
    engine::Physics2D::OverlapCollider(*chunk, found);
    engine::Physics2D::OverlapCollider(*outline, found);
    (void)engine::Physics2D::Raycast({-5, 3}, {1, 0});
  };
  for (int i = 0; i < 200; ++i) work();  // let every scratch buffer reach its size
  vc::test::AllocationCounter allocations;
  for (int i = 0; i < 50; ++i) work();
  EXPECT_EQ(allocations.Count(), 0);
  int stays = 0;
  for (Counter* c : counters) stays += c->stays;
  EXPECT_GT(stays, 0);  // the scene does have contacts to dispatch
}

}  // namespace
}  // namespace physics_test
