#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "Recorder.h"
#include "engine/physics/CustomCollider2D.h"

namespace physics_test {
namespace {

using engine::Physics2D;
using Log = std::vector<std::string>;

class ContactTest : public PhysicsFixture {
 protected:
  ContactRecorder* Record(engine::Collider2D* c) {
    auto* r = c->sceneObject().AddComponent<ContactRecorder>();
    r->log = &log_;
    return r;
  }
  // A ball flying at `speed` along +x towards a static wall 3 units away.
  void BallAndWall(float speed, int ballLayer = 0, int wallLayer = 0) {
    ball_ = Circle("ball", {0, 0}, 0.5f, ballLayer);
    ballBody_ = Body(ball_);
    ballBody_->SetVelocity({speed, 0});
    wall_ = Box("wall", {3, 0}, {1, 10}, wallLayer);
  }
  Log Take() {
    Log out;
    out.swap(log_);
    return out;
  }

  Log log_;
  engine::CircleCollider2D* ball_ = nullptr;
  engine::Rigidbody2D* ballBody_ = nullptr;
  engine::BoxCollider2D* wall_ = nullptr;
};

TEST_F(ContactTest, BeginStayEndAcrossStepsWithTheRelativeVelocityOfTheImpact) {
  BallAndWall(50.0f);
  auto* rb = Record(ball_);
  auto* rw = Record(wall_);
  ball_->SetSharedMaterial({0.0f, 0.0f});
  // 2 units to cover at 1 unit a step: Box2D pairs the shapes after the second step and
  // they touch on the third.
  int steps = 0;
  while (log_.empty() && steps < 5) {
    Step();
    ++steps;
  }
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(Take(), (Log{"ball:enter:wall", "wall:enter:ball"}));
  // The begin event sees the speed of the impact, not the resolved one.
  EXPECT_NEAR(rb->lastRelativeVelocity.x, -50.0f, 1e-3f);
  EXPECT_NEAR(rw->lastRelativeVelocity.x, 50.0f, 1e-3f);
  EXPECT_GE(rb->lastContactCount, 1);
  EXPECT_NEAR(rb->lastNormal.x, -1.0f, 1e-3f);  // from the wall towards the ball
  EXPECT_NEAR(rw->lastNormal.x, 1.0f, 1e-3f);
  // Pressed against the wall, it stays in touch each step.
  ballBody_->SetVelocity({0.5f, 0});
  Step();
  EXPECT_EQ(Take(), (Log{"ball:stay:wall", "wall:stay:ball"}));
  ballBody_->SetVelocity({-20.0f, 0});
  Step(3);
  const Log got = Take();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[got.size() - 2], "ball:exit:wall");
  EXPECT_EQ(got.back(), "wall:exit:ball");
  EXPECT_EQ(std::count(got.begin(), got.end(), "ball:exit:wall"), 1);
  Step();
  EXPECT_TRUE(Take().empty());
}

// A pair at rest says nothing while it rests, without ending; it stays again once woken and
// ends once, when it parts.
TEST_F(ContactTest, APairAtRestSendsNoStayUntilItMovesAgain) {
  BallAndWall(0.0f);
  ball_->transform().SetPosition({2.0f - 0.002f, 0, 0});  // resting against the wall's face
  Record(ball_);
  Record(wall_);
  Step();
  EXPECT_EQ(Take(), (Log{"ball:enter:wall", "wall:enter:ball"}));
  Step(60);  // Box2D puts a still body to sleep after half a second
  ASSERT_TRUE(ballBody_->IsSleeping());
  Take();
  Step(3);
  EXPECT_TRUE(Take().empty());
  ballBody_->WakeUp();
  Step();
  EXPECT_EQ(Take(), (Log{"ball:stay:wall", "wall:stay:ball"}));
  ballBody_->SetVelocity({-20.0f, 0});
  Step(3);
  const Log got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "ball:exit:wall"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), "ball:enter:wall"), 0);
}

// With every body asleep the step skips the pair walk; what changes without motion must still
// be seen: a trigger flag that flips, a collider switched off (whose end is not reported).
TEST_F(ContactTest, AWorldAsleepStillSeesAFlippedTriggerAndADisabledCollider) {
  BallAndWall(0.0f);
  ball_->transform().SetPosition({2.0f - 0.002f, 0, 0});
  Record(ball_);
  Record(wall_);
  Step(60);
  ASSERT_TRUE(ballBody_->IsSleeping());
  Take();
  wall_->SetIsTrigger(true);
  Step();
  EXPECT_EQ(Take(), (Log{"ball:exit:wall", "wall:exit:ball", "ball:tenter:wall", "wall:tenter:ball"}));
  ASSERT_TRUE(ballBody_->IsSleeping());
  EXPECT_EQ(world_->touchingPairCount(), 1u);
  wall_->SetEnabled(false);
  Step();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(world_->touchingPairCount(), 0u);
}

TEST_F(ContactTest, TriggersReportEnterStayExit) {
  auto* zone = Circle("zone", {0, 0}, 2.0f);
  zone->SetIsTrigger(true);
  auto* mover = Circle("mover", {-3, 0}, 0.5f);
  auto* body = Body(mover);
  body->SetVelocity({50.0f, 0});  // 1 unit a step
  Record(zone);
  Record(mover);
  Step(2);
  EXPECT_EQ(Take(), (Log{"zone:tenter:mover", "mover:tenter:zone"}));
  Step();
  EXPECT_EQ(Take(), (Log{"zone:tstay:mover", "mover:tstay:zone"}));
  Step(5);
  const Log got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "zone:texit:mover"), 1);
  EXPECT_EQ(body->velocity().x, 50.0f);  // a trigger does not push
}

TEST_F(ContactTest, LayerMatrixAndPerPairIgnoring) {
  struct Case {
    const char* what;
    bool ignoreLayers;
    bool ignorePair;
    bool collides;
  };
  const Case cases[] = {
      {"default", false, false, true},
      {"layers 8 and 3 ignored", true, false, false},
      {"pair ignored", false, true, false},
  };
  for (const Case& c : cases) {
    Physics2D::IgnoreLayerCollision(8, 3, c.ignoreLayers);
    BallAndWall(50.0f, 8, 3);
    if (c.ignorePair) Physics2D::IgnoreCollision(*ball_, *wall_);
    EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(3, 8), c.ignoreLayers) << c.what;
    EXPECT_EQ(Physics2D::GetIgnoreCollision(*wall_, *ball_), c.ignorePair) << c.what;
    Step(6);
    EXPECT_EQ(ballBody_->position().x < 2.5f, c.collides) << c.what;
    engine::DestroyImmediate(&ball_->sceneObject());
    engine::DestroyImmediate(&wall_->sceneObject());
    Step();
  }
}

TEST_F(ContactTest, ChangingIgnoringOrLayersRefiltersLiveContacts) {
  BallAndWall(0.0f, 0, 0);
  ballBody_->transform().SetPosition({2.45f, 0, 0});  // overlapping the wall
  Record(ball_);
  Step();
  EXPECT_EQ(Take(), (Log{"ball:enter:wall"}));
  Physics2D::IgnoreCollision(*ball_, *wall_);
  Step();
  EXPECT_EQ(Take(), (Log{"ball:exit:wall"}));
  Physics2D::IgnoreCollision(*ball_, *wall_, false);
  Step();
  EXPECT_EQ(Take(), (Log{"ball:enter:wall"}));
  Physics2D::IgnoreLayerCollision(0, 9);
  ball_->sceneObject().SetLayer(9);
  Step();
  EXPECT_EQ(Take(), (Log{"ball:exit:wall"}));
}

TEST_F(ContactTest, DestroyingTheOtherInsideABeginCallbackIsSafe) {
  BallAndWall(100.0f);
  auto* rb = Record(ball_);
  Record(wall_);
  auto* second = wall_->sceneObject().AddComponent<ContactRecorder>();  // would hear it too
  second->log = &log_;
  rb->onEnter = [&](const engine::Collision2D& c) { engine::DestroyImmediate(&c.sceneObject()); };
  Step(2);
  // The wall was gone before its own components were told.
  EXPECT_EQ(Take(), (Log{"ball:enter:wall"}));
  Step(3);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(world_->touchingPairCount(), 0u);
}

TEST_F(ContactTest, DisabledOrDestroyedCollidersAreSkipped) {
  BallAndWall(0.0f);
  ballBody_->transform().SetPosition({2.45f, 0, 0});
  Record(ball_);
  Step();
  EXPECT_EQ(Take(), (Log{"ball:enter:wall"}));
  wall_->SetEnabled(false);
  EXPECT_EQ(wall_->shapeCount(), 0);
  Step();
  EXPECT_TRUE(Take().empty());  // the end of a disabled collider's contact is not reported
  wall_->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (Log{"ball:enter:wall"}));
  wall_->sceneObject().SetActive(false);
  Step();
  EXPECT_TRUE(Take().empty());
}

// A body made in a frame gets its proxies from the first query of that frame; what becomes of
// it later in the frame (a new layer, a move, a rescale that leaves it where it is) still
// decides its first contacts, as it does when the step makes its proxies.
TEST_F(ContactTest, WhatANewBodyBecomesAfterAQueryDecidesItsFirstContacts) {
  struct Case {
    const char* what;
    glm::vec2 madeAt;
    int madeOn;  // layer
    glm::vec2 endsAt;
    int endsOn;
    bool touches;
  };
  const glm::vec2 onWall(2.45f, 0), away(-5, 0);
  const Case cases[] = {
      {"left alone", onWall, 0, onWall, 0, true},
      {"moved to a layer the wall ignores", onWall, 0, onWall, 9, false},
      {"moved out of a layer the wall ignores", onWall, 9, onWall, 0, true},
      {"moved onto the wall", away, 0, onWall, 0, true},
      {"moved off the wall", onWall, 0, away, 0, false},
  };
  Physics2D::IgnoreLayerCollision(0, 9);
  Box("wall", {3, 0}, {1, 10});
  for (const Case& c : cases) {
    for (const bool query : {false, true}) {
      auto* ball = Circle("ball", c.madeAt, 0.5f, c.madeOn);
      Body(ball);
      Record(ball);
      if (query) {
        std::array<engine::Collider2D*, 4> found{};
        Physics2D::OverlapPoint({50, 50}, found);
      }
      ball->sceneObject().SetLayer(c.endsOn);
      ball->transform().SetPosition(glm::vec3(c.endsAt, 0.0f));
      ball->transform().SetLocalScale(glm::vec3(1.0f));
      Step();
      EXPECT_EQ(Take(), c.touches ? Log{"ball:enter:wall"} : Log{}) << c.what << (query ? ", after a query" : "");
      EXPECT_NEAR(ball->transform().position().x, c.endsAt.x, 1.0f) << c.what;  // or pushed out of the wall
      engine::DestroyImmediate(&ball->sceneObject());
      Step();
      Take();
    }
  }
}

// A hollow square of four thin quads, as a planet chunk's outline is built.
std::vector<engine::CustomCollider2D::Polygon> HollowSquare(float half, float thickness) {
  const float h = half, t = half - thickness;
  return {{{{{-h, -h}, {h, -h}, {t, -t}, {-t, -t}}}, 4},
          {{{{h, -h}, {h, h}, {t, t}, {t, -t}}}, 4},
          {{{{h, h}, {-h, h}, {-t, t}, {t, t}}}, 4},
          {{{{-h, h}, {-h, -h}, {-t, -t}, {-t, t}}}, 4}};
}

TEST_F(ContactTest, OutlinesOfQuadsCollideWithEachOtherAndStayHollow) {
  auto* a = Make("a", {0, 0})->AddComponent<engine::CustomCollider2D>();
  auto* b = Make("b", {10, 0.5f})->AddComponent<engine::CustomCollider2D>();
  a->SetPolygons(HollowSquare(3.0f, 1.4f));
  b->SetPolygons(HollowSquare(3.0f, 1.4f));
  Body(a)->SetVelocity({20, 0});
  Body(b);
  Record(a);
  bool met = false;
  for (int i = 0; i < 30 && !met; ++i) {
    Step();
    for (const std::string& e : Take()) met = met || e == "a:enter:b";
  }
  EXPECT_TRUE(met) << "two outlines must meet as the circles of chunks did";
  EXPECT_LT(b->transform().position().x - a->transform().position().x, 6.1f);
  // The middle of a ring is empty space; a ray from there meets the ring around it.
  const glm::vec2 centre(b->transform().position());
  std::array<engine::Collider2D*, 4> found{};
  EXPECT_EQ(Physics2D::OverlapPoint(centre, found), 0);
  const engine::RaycastHit2D hit = Physics2D::Raycast(centre, {0, 1}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider.get(), b);
  EXPECT_NEAR(hit.distance, 1.6f, 0.2f);
}

TEST_F(ContactTest, ACompoundColliderTouchesAsOneAndSurvivesReplacement) {
  auto* chunk = Make("chunk", {0, 0})->AddComponent<engine::CustomCollider2D>();
  const engine::CustomCollider2D::Circle row[] = {{{0, 0}, 0.7f}, {{1, 0}, 0.7f}, {{2, 0}, 0.7f}};
  chunk->SetCircles(row);
  auto* slab = Box("slab", {1, -1.2f}, {6, 1});
  auto* body = Body(chunk);
  Record(chunk);
  (void)slab;
  Step();
  EXPECT_EQ(Take(), (Log{"chunk:enter:slab"}));
  chunk->SetCircles(std::span(row, 2));  // a re-mesh between steps
  Step();
  EXPECT_EQ(Take(), (Log{"chunk:stay:slab"}));
  // A large re-mesh takes Box2D's bulk path; the contact still does not end.
  std::vector<engine::CustomCollider2D::Circle> many;
  for (int i = 0; i < 100; ++i) many.push_back({{static_cast<float>(i) * 0.05f, 0}, 0.7f});
  chunk->SetCircles(many);
  Step();
  EXPECT_EQ(Take(), (Log{"chunk:stay:slab"}));
  chunk->SetCircles(std::span(many.data(), 3));
  Step();
  EXPECT_EQ(Take(), (Log{"chunk:stay:slab"}));
  EXPECT_EQ(body->attachedColliderCount(), 1);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(ContactTest, AChildCollidersContactsReachItsBodysObjectToo) {
  auto* ship = Make("ship", {0, 0});
  auto* body = ship->AddComponent<engine::Rigidbody2D>();
  auto* hull = engine::SceneObject::Create("hull");
  hull->transform().SetParent(&ship->transform(), false);
  auto* c = hull->AddComponent<engine::CircleCollider2D>();
  Record(c);
  ship->AddComponent<ContactRecorder>()->log = &log_;
  Box("rock", {0.9f, 0}, {1, 1});
  Step();
  EXPECT_EQ(Take(), (Log{"hull:enter:rock", "ship:enter:rock"}));
  // Moved out from under the body, the hull becomes a static collider of its own.
  hull->transform().SetParent(nullptr);
  Step();
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  EXPECT_EQ(body->attachedColliderCount(), 0);
}

}  // namespace
}  // namespace physics_test
