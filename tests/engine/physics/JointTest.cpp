/*
 * Runs hinge and distance joints between moving circles and checks that they hold, break and go
 * away with a body. Each test moves one body by setting its velocity, steps the world, then reads
 * how the other followed. Breaking ends the joint at once, while its component lasts until a later
 * step removes it.
 */
#include "PhysicsFixture.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"

namespace physics_test {
namespace {

class JointTest : public PhysicsFixture {};

TEST_F(JointTest, HingeKeepsTheAnchorsTogetherUntilBroken) {
  auto* head = Body(Circle("head", {0, 0}, 0.5f));
  auto* piece = Body(Circle("piece", {2, 0}, 0.5f));
  auto* hinge = piece->sceneObject().AddComponent<engine::HingeJoint2D>();
  hinge->SetAnchor({-1, 0});  // halfway between the two
  hinge->SetConnectedBody(head);
  EXPECT_TRUE(hinge->jointLive());
  // The piece's anchor (-1, 0) lies at world (1, 0), which is also (1, 0) as seen from the head at
  // the origin.
  EXPECT_NEAR(hinge->connectedAnchor().x, 1.0f, 1e-5f);
  head->SetVelocity({0, 20});
  Step(25);
  // The piece is dragged along and keeps its distance through the pin.
  EXPECT_GT(piece->position().y, 2.0f);
  EXPECT_NEAR(glm::length(piece->position() - head->position()), 2.0f, 0.05f);
  // The component is destroyed during the steps below, so the check afterwards goes through a Ref
  // and not the raw pointer.
  const engine::Ref<engine::HingeJoint2D> ref(hinge);
  hinge->Break();
  EXPECT_TRUE(hinge->broken());
  EXPECT_FALSE(hinge->jointLive());
  const glm::vec2 v = piece->velocity();
  head->SetVelocity({0, -20});
  Step(10);
  EXPECT_FALSE(ref);  // removed with the frame
  // The head was reversed after the break; an unchanged piece shows that nothing links them any
  // more.
  EXPECT_NEAR(piece->velocity().y, v.y, 1e-3f);
}

TEST_F(JointTest, JointsBreakOverTheirLimitAndDieWithTheirBody) {
  auto* a = Body(Circle("a", {0, 0}, 0.5f));
  auto* b = Body(Circle("b", {3, 0}, 0.5f));
  auto* rope = b->sceneObject().AddComponent<engine::DistanceJoint2D>();
  rope->SetConnectedBody(a);
  // The length was never set; it comes from the bodies' spacing when they were connected.
  EXPECT_NEAR(rope->distance(), 3.0f, 1e-5f);
  a->SetVelocity({-5, 0});
  Step(10);
  EXPECT_NEAR(glm::length(b->position() - a->position()), 3.0f, 0.02f);
  rope->breakForce = 1.0f;
  a->SetVelocity({-100, 0});
  const engine::Ref<engine::DistanceJoint2D> ropeRef(rope);
  Step(2);
  EXPECT_FALSE(ropeRef);  // broke and was removed

  auto* c = Body(Circle("c", {0, 5}, 0.5f));
  auto* pin = c->sceneObject().AddComponent<engine::HingeJoint2D>();  // pinned to the world
  EXPECT_TRUE(pin->jointLive());
  c->SetVelocity({10, 0});
  Step(5);
  EXPECT_NEAR(c->position().x, 0.0f, 1e-3f);
  auto* d = Body(Circle("d", {0, 8}, 0.5f));
  auto* link = d->sceneObject().AddComponent<engine::HingeJoint2D>();
  link->SetConnectedBody(c);
  // Only the connected body dies here; d and its hinge component live on.
  engine::DestroyImmediate(&c->sceneObject());
  EXPECT_FALSE(link->jointLive());
  Step(2);
  EXPECT_FALSE(link->jointLive());  // not re-made against the world
}

}  // namespace
}  // namespace physics_test
