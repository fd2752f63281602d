#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include <box2d/box2d.h>

#include "PhysicsFixture.h"
#include "engine/physics/CustomCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"

namespace physics_test {
namespace {

using engine::CustomCollider2D;
using engine::Physics2D;
using engine::Rigidbody2D;

class BodyTest : public PhysicsFixture {};

TEST_F(BodyTest, VelocityInUnitsAndDegreesMovesTheTransform) {
  auto* rb = Body(Circle("b", {0, 0}, 0.5f));
  rb->SetAngularDrag(0.0f);
  rb->SetVelocity({10, 0});
  rb->SetAngularVelocity(90.0f);
  Step(50);  // one second
  EXPECT_NEAR(rb->transform().position().x, 10.0f, 1e-3f);
  EXPECT_NEAR(rb->rotation(), 90.0f, 1e-2f);
  EXPECT_NEAR(rb->transform().angle2D(), 90.0f, 1e-2f);
  EXPECT_NEAR(rb->angularVelocity(), 90.0f, 1e-3f);
  // Box2D's cap: at most 2 units a step.
  rb->SetVelocity({500, 0});
  Step();
  EXPECT_NEAR(rb->transform().position().x, 12.0f, 1e-3f);
}

TEST_F(BodyTest, MassAndCentreOfMass) {
  auto* c = Circle("b", {0, 0}, 1.0f);
  c->SetOffset({2, 0});
  auto* rb = Body(c);
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
  EXPECT_NEAR(rb->centreOfMass().x, 2.0f, 1e-5f);
  EXPECT_NEAR(rb->worldCentreOfMass().x, 2.0f, 1e-5f);
  EXPECT_NEAR(rb->inertia(), 0.5f, 1e-4f);  // a disc of mass 1 and radius 1 about its centre
  rb->SetMass(8.0f);
  EXPECT_FLOAT_EQ(rb->mass(), 8.0f);
  EXPECT_NEAR(rb->inertia(), 4.0f, 1e-3f);
  rb->SetUseAutoMass(true);
  EXPECT_NEAR(rb->mass(), 3.14159f, 1e-3f);  // area x density 1
  rb->SetCentreOfMass({0, 1});
  EXPECT_NEAR(rb->worldCentreOfMass().y, 1.0f, 1e-5f);
  rb->transform().SetPosition({10, 0, 0});
  Step();
  EXPECT_NEAR(rb->worldCentreOfMass().x, 10.0f, 1e-4f);
  // A force at the centre of mass pushes without turning.
  rb->AddForce({0, 100}, engine::ForceMode2D::Impulse);
  EXPECT_NEAR(rb->velocity().y, 100.0f / rb->mass(), 1e-3f);
  EXPECT_EQ(rb->angularVelocity(), 0.0f);
  rb->AddForceAtPosition({0, 1}, rb->worldCentreOfMass() + glm::vec2(1, 0), engine::ForceMode2D::Impulse);
  EXPECT_GT(rb->angularVelocity(), 0.0f);  // counter-clockwise
}

TEST_F(BodyTest, CustomCirclesReplacedBetweenStepsKeepVelocityAndUpdateMassAndBounds) {
  auto* chunk = Make("chunk", {0, 0})->AddComponent<CustomCollider2D>();
  std::vector<CustomCollider2D::Circle> circles;
  for (int i = 0; i < 2000; ++i) circles.push_back({{static_cast<float>(i % 50), static_cast<float>(i / 50)}, 0.7f});
  chunk->SetCircles(circles);
  auto* rb = Body(chunk);
  rb->SetUseAutoMass(true);
  rb->SetVelocity({3, 4});
  Step();
  EXPECT_EQ(chunk->shapeCount(), 2000);
  const float fullMass = rb->mass();
  const engine::Bounds2D before = chunk->bounds();
  EXPECT_NEAR(before.size().x, 49.0f + 1.4f, 1e-3f);

  // Keep the left half: mass halves, bounds shrink, the centre of mass moves left.
  circles.erase(std::remove_if(circles.begin(), circles.end(), [](const auto& c) { return c.centre.x >= 25.0f; }),
                circles.end());
  rb->SetAngularVelocity(10.0f);
  const glm::vec2 originVelocity = rb->GetPointVelocity(rb->position());
  const float w = rb->angularVelocity();
  chunk->SetCircles(circles);
  EXPECT_EQ(chunk->shapeCount(), 1000);
  EXPECT_NEAR(rb->mass() / fullMass, 0.5f, 1e-4f);
  EXPECT_NEAR(chunk->bounds().size().x, 24.0f + 1.4f, 1e-3f);
  EXPECT_LT(rb->centreOfMass().x, 13.0f);
  // Every point of the body keeps its velocity (the centre of mass moved, so its own changes).
  EXPECT_NEAR(rb->angularVelocity(), w, 1e-4f);
  const glm::vec2 after = rb->GetPointVelocity(rb->position());
  EXPECT_NEAR(after.x, originVelocity.x, 1e-3f);
  EXPECT_NEAR(after.y, originVelocity.y, 1e-3f);
  Step();
  EXPECT_NEAR(rb->angularVelocity(), w, 0.02f);  // only the default angular drag
  // Swapping circles in place keeps the count and moves the shapes.
  for (auto& c : circles) c.centre += glm::vec2(100.0f, 0.0f);
  chunk->SetCircles(circles);
  EXPECT_EQ(chunk->shapeCount(), 1000);
  EXPECT_GT(chunk->bounds().min().x - rb->position().x, 99.0f);
  chunk->ClearCustomShapes();
  EXPECT_EQ(chunk->shapeCount(), 0);
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
}

// The Box2D fixtures a custom collider has now.
std::vector<const b2Fixture*> LiveFixturesOf(b2World& world, const engine::Collider2D& c) {
  std::vector<const b2Fixture*> out;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
      if (f->GetUserData().pointer == reinterpret_cast<uintptr_t>(&c)) out.push_back(f);
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(BodyTest, CustomPolygonsReplacedKeepTheFixturesOfUnchangedShapes) {
  auto* chunk = Make("chunk", {0, 0})->AddComponent<CustomCollider2D>();
  std::vector<CustomCollider2D::Polygon> quads;
  for (int i = 0; i < 30; ++i) {
    const float x = static_cast<float>(i);
    quads.push_back({{{{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}}}, 4});
  }
  chunk->SetPolygons(quads);
  auto* rb = Body(chunk);
  rb->SetUseAutoMass(true);
  Step();
  EXPECT_EQ(chunk->shapeCount(), 30);
  EXPECT_NEAR(rb->mass(), 30.0f, 1e-3f);
  const std::vector<const b2Fixture*> before = LiveFixturesOf(world_->box2d(), *chunk);
  ASSERT_EQ(before.size(), 30u);

  // A re-mesh that moves one quad, drops one and adds a triangle: the 28 others keep their
  // fixtures; the moved one reuses a spare in place.
  quads[10].points[2].y = quads[10].points[3].y = 1.5f;
  quads.pop_back();
  quads.push_back({{{{0, -2}, {2, -2}, {0, -1}}}, 3});
  chunk->SetPolygons(quads);
  const std::vector<const b2Fixture*> after = LiveFixturesOf(world_->box2d(), *chunk);
  EXPECT_EQ(after.size(), 30u);
  std::vector<const b2Fixture*> kept;
  std::set_intersection(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(kept));
  EXPECT_GE(kept.size(), 29u);
  EXPECT_NEAR(rb->mass(), 29.0f + 0.5f + 1.0f, 1e-3f);
  EXPECT_NEAR(chunk->bounds().min().y, -2.0f, 1e-3f);

  // Shapes that are not convex outlines of 3 to 8 points are left out; a change of kind
  // replaces every shape.
  quads.push_back({{{{0, 0}, {1, 0}}}, 2});
  quads.push_back({{{{5, 5}, {5, 5}, {5, 5}}}, 3});
  chunk->SetPolygons(quads);
  EXPECT_EQ(chunk->shapeCount(), 30);
  const CustomCollider2D::Circle one[] = {{{0, 0}, 0.5f}};
  chunk->SetCircles(one);
  EXPECT_EQ(chunk->shapeCount(), 1);
  EXPECT_TRUE(chunk->polygons().empty());
  chunk->SetPolygons(std::span(quads.data(), 2));
  EXPECT_EQ(chunk->shapeCount(), 2);
  EXPECT_TRUE(chunk->circles().empty());
}

TEST_F(BodyTest, ATeleportedBodyDoesNotTunnelBack) {
  auto* rb = Body(Circle("b", {0, 0}, 0.5f));
  rb->SetVelocity({50, 0});
  Box("wall", {5, 0}, {1, 10});
  Step(2);
  // Jump past the wall: the next step must start from there, not sweep from the old pose.
  rb->transform().SetPosition({10, 0, 0});
  Step();
  EXPECT_NEAR(rb->transform().position().x, 11.0f, 1e-3f);
  EXPECT_NEAR(rb->velocity().x, 50.0f, 1e-3f);
  Step(5);
  EXPECT_GT(rb->transform().position().x, 15.0f);
}

TEST_F(BodyTest, CollidersFollowTheirBodyAndTheObjectsScale) {
  auto* parent = Make("ship", {0, 0});
  auto* rb = parent->AddComponent<Rigidbody2D>();
  auto* child = engine::SceneObject::Create("hull");
  child->transform().SetParent(&parent->transform(), false);
  child->transform().SetLocalPosition({2, 0, 0});
  auto* c = child->AddComponent<engine::CircleCollider2D>();
  EXPECT_EQ(c->attachedRigidbody(), rb);
  EXPECT_EQ(rb->attachedColliderCount(), 1);
  EXPECT_NEAR(rb->centreOfMass().x, 2.0f, 1e-5f);
  rb->SetVelocity({0, 10});
  Step(5);
  EXPECT_NEAR(c->bounds().centre.y, 1.0f, 1e-3f);
  EXPECT_NEAR(c->bounds().centre.x, 2.0f, 1e-3f);
  // Scale applies to the shape and is picked up at the next step.
  parent->transform().SetLocalScale({3, 3, 1});
  Step();
  EXPECT_NEAR(c->bounds().size().x, 3.0f, 1e-3f);
  EXPECT_NEAR(rb->centreOfMass().x, 6.0f, 1e-4f);
  // Moving the child relative to its body rebuilds the shape there.
  child->transform().SetLocalPosition({0, 0, 0});
  Step();
  EXPECT_NEAR(c->bounds().centre.x, parent->transform().position().x, 1e-3f);
  // Without the body it becomes a static collider of its own.
  engine::DestroyImmediate(rb);
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  EXPECT_EQ(c->shapeCount(), 1);
  EXPECT_EQ(Physics2D::OverlapPoint(glm::vec2(parent->transform().position())), c);
}

TEST_F(BodyTest, InactiveObjectsHaveNoFixturesAndComeBackWhereTheyAre) {
  auto* c = Circle("b", {0, 0}, 0.5f);
  auto* rb = Body(c);
  rb->SetVelocity({10, 0});
  EXPECT_EQ(c->shapeCount(), 1);
  c->sceneObject().SetActive(false);
  EXPECT_EQ(c->shapeCount(), 0);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  Step(3);
  EXPECT_EQ(c->transform().position().x, 0.0f);
  c->transform().SetPosition({20, 0, 0});
  c->sceneObject().SetActive(true);
  EXPECT_EQ(c->shapeCount(), 1);
  EXPECT_EQ(Physics2D::OverlapPoint({20, 0}), c);
  EXPECT_EQ(rb->velocity().x, 10.0f);
}

TEST_F(BodyTest, BodyTypesSimulatedAndSleeping) {
  auto* rb = Body(Circle("b", {0, 0}, 0.5f));
  rb->SetVelocity({10, 0});
  rb->SetSimulated(false);
  Step(5);
  EXPECT_EQ(rb->position().x, 0.0f);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  rb->SetSimulated(true);
  Step(5);
  EXPECT_NEAR(rb->position().x, 1.0f, 1e-4f);
  rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
  EXPECT_TRUE(rb->isKinematic());
  rb->MovePosition({2, 1});
  Step();
  EXPECT_NEAR(rb->position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(rb->position().y, 1.0f, 1e-3f);
  EXPECT_NEAR(rb->velocity().x, 10.0f, 1e-3f);  // the sweep's velocity is taken back
  rb->SetBodyType(engine::RigidbodyType2D::Dynamic);
  rb->SetVelocity({0, 0});
  Step(60);  // Box2D sleeps a resting body after half a second
  EXPECT_TRUE(rb->IsSleeping());
  rb->AddForce({1, 0});
  EXPECT_FALSE(rb->IsSleeping());
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(BodyTest, DebugShapesListEveryLiveShapeInWorldSpace) {
  Circle("c", {1, 2}, 0.5f)->SetIsTrigger(true);
  Body(Box("b", {-3, 0}, {2, 2}));
  auto* edge = Make("e", {0, 5})->AddComponent<engine::EdgeCollider2D>();
  const glm::vec2 pts[] = {{0, 0}, {1, 0}, {1, 1}};
  edge->SetPoints(pts);
  Circle("off", {9, 9}, 1.0f)->SetEnabled(false);
  engine::DebugShapes shapes;
  world_->CollectDebugShapes(shapes);
  ASSERT_EQ(shapes.circles.size(), 1u);
  EXPECT_EQ(shapes.circles[0].centre, glm::vec2(1, 2));
  EXPECT_EQ(shapes.circles[0].kind, engine::DebugShapes::Kind::Trigger);
  ASSERT_EQ(shapes.polygons.size(), 1u);
  EXPECT_EQ(shapes.polygons[0].count, 4u);
  EXPECT_EQ(shapes.polygons[0].kind, engine::DebugShapes::Kind::Dynamic);
  float left = 1e9f;
  for (const glm::vec2& v : shapes.vertices) left = std::min(left, v.x);
  EXPECT_NEAR(left, -4.0f, 1e-5f);
  ASSERT_EQ(shapes.lines.size(), 2u);
  EXPECT_EQ(shapes.lines[1].b, glm::vec2(1, 6));
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(BodyTest, ABigConcaveOutlineBecomesPiecesBox2DAccepts) {
  std::vector<glm::vec2> star;
  for (int i = 0; i < 24; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 24.0f;
    const float r = i % 2 ? 1.0f : 3.0f;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  auto* poly = Make("star", {10, 0})->AddComponent<engine::PolygonCollider2D>();
  poly->SetPoints(star);
  EXPECT_GT(poly->pieceCount(), 1);
  EXPECT_EQ(poly->shapeCount(), poly->pieceCount());
  EXPECT_EQ(Physics2D::OverlapPoint({10, 0}), poly);
  EXPECT_EQ(Physics2D::OverlapPoint({12.9f, 0}), poly);                 // a tip
  EXPECT_EQ(Physics2D::OverlapPoint({10.0f + 1.9f * 0.9659f, 1.9f * 0.2588f}), nullptr);  // between tips
  poly->transform().SetLocalScale({2, 2, 1});
  Physics2D::SyncTransforms();
  EXPECT_EQ(Physics2D::OverlapPoint({15.8f, 0}), poly);
  EXPECT_NEAR(poly->bounds().size().x, 12.0f, 1e-3f);
  auto* rb = Body(poly);
  rb->SetUseAutoMass(true);
  EXPECT_GT(rb->mass(), 4.0f * 3.14159f);  // more than the scaled inner disc
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A shatter: the pieces' bodies are made first and the parent removed after them, all between
// two steps. The pieces must be in queries at once and collide in the very next step, and a
// piece switched off again before that step must stay out of it.
TEST_F(BodyTest, PiecesMadeBeforeTheirParentGoesAreQueriedAndCollideAtOnce) {
  std::vector<CustomCollider2D::Circle> whole;
  for (int x = 0; x < 40; ++x) whole.push_back({{static_cast<float>(x), 0.0f}, 0.45f});
  auto makeBody = [&](const char* name, std::span<const CustomCollider2D::Circle> circles) {
    auto* o = Make(name, {0, 0});
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<CustomCollider2D>()->SetCircles(circles);
    return o;
  };
  engine::SceneObject* parent = makeBody("parent", whole);
  Box("floor", {20, -0.9f}, {50, 1});  // static, under every circle
  Step();
  ASSERT_EQ(world_->touchingPairCount(), 1u);

  engine::SceneObject* left = makeBody("left", std::span(whole).first(20));
  engine::SceneObject* right = makeBody("right", std::span(whole).subspan(20));
  engine::SceneObject* spare = makeBody("spare", std::span(whole).first(5));
  engine::DestroyImmediate(parent);
  spare->GetComponent<Rigidbody2D>()->SetSimulated(false);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), left->GetComponent<CustomCollider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({33, 0}), right->GetComponent<CustomCollider2D>());
  Step();
  EXPECT_EQ(world_->touchingPairCount(), 2u);  // left and right on the floor, not the spare
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A world at rest skips its walk over bodies and colliders; a teleport or a layer change
// must still reach Box2D.
TEST_F(BodyTest, AWorldAtRestStillSeesTeleportsAndLayerChanges) {
  auto* sleeper = Circle("sleeper", {0, 0}, 0.5f);
  auto* rb = Body(sleeper);
  Circle("probe", {10, 0}, 0.5f, 3);
  Step(60);
  ASSERT_TRUE(rb->IsSleeping());
  rb->transform().SetPosition({5, 0, 0});
  Step();
  EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), sleeper);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  // Onto the probe, on a layer that ignores it: no touch until the layer changes.
  Physics2D::IgnoreLayerCollision(0, 3, true);
  rb->transform().SetPosition({10.2f, 0, 0});
  Step(60);
  ASSERT_TRUE(rb->IsSleeping());
  EXPECT_EQ(world_->touchingPairCount(), 0u);
  sleeper->sceneObject().SetLayer(1);
  rb->WakeUp();
  Step();
  EXPECT_EQ(world_->touchingPairCount(), 1u);
}

}  // namespace
}  // namespace physics_test
