#include "PhysicsFixture.h"
#include "Recorder.h"
#include "engine/physics/HingeJoint2D.h"

namespace physics_test {
namespace {

class RecordIdTest : public PhysicsFixture {};

TEST_F(RecordIdTest, AnIdKeptPastItsRecordReadsAsEmptyEvenWhenItsSlotIsTakenAgain) {
  // Ids copied out of the components before they go, and their successors' ids.
  engine::SceneObject* anchor = Make("anchor", {0, 0});
  auto* anchorBody = anchor->AddComponent<engine::Rigidbody2D>();
  auto* first = Body(Circle("first", {3, 0}, 0.5f));
  auto* joint = first->sceneObject().AddComponent<engine::HingeJoint2D>();
  joint->SetConnectedBody(anchorBody);
  Step();
  ASSERT_TRUE(joint->jointLive());
  auto* firstCollider = first->sceneObject().GetComponent<engine::Collider2D>();
  const engine::BodyId body = first->physicsId();
  const engine::ColliderId collider = firstCollider->physicsId();
  const engine::JointId hinge = joint->physicsId();
  ASSERT_NE(world_->Body(body), nullptr);
  ASSERT_EQ(world_->Fixtures(collider).size(), 1u);
  ASSERT_NE(world_->Joint(hinge), nullptr);

  engine::Engine::DestroyImmediate(&first->sceneObject());
  EXPECT_EQ(world_->Body(body), nullptr);
  EXPECT_TRUE(world_->Fixtures(collider).empty());
  EXPECT_FALSE(world_->ColliderAttached(collider));
  EXPECT_EQ(world_->AttachedRigidbody(collider), nullptr);
  EXPECT_FALSE(world_->JointRegistered(hinge));
  EXPECT_EQ(world_->Joint(hinge), nullptr);

  // The successors take the freed slots; the old ids still name nothing.
  auto* second = Body(Circle("second", {-3, 0}, 0.5f));
  auto* secondJoint = second->sceneObject().AddComponent<engine::HingeJoint2D>();
  secondJoint->SetConnectedBody(anchorBody);
  Step();
  auto* secondCollider = second->sceneObject().GetComponent<engine::Collider2D>();
  EXPECT_EQ(second->physicsId().index, body.index);
  EXPECT_EQ(secondCollider->physicsId().index, collider.index);
  EXPECT_EQ(secondJoint->physicsId().index, hinge.index);
  EXPECT_EQ(world_->Body(body), nullptr);
  EXPECT_TRUE(world_->Fixtures(collider).empty());
  EXPECT_EQ(world_->Joint(hinge), nullptr);
  // Calls with a stale id change nothing of the record now in the slot.
  world_->DestroyBody(body);
  world_->ReleaseCollider(collider);
  world_->UnregisterJoint(hinge);
  EXPECT_NE(world_->Body(second->physicsId()), nullptr);
  EXPECT_EQ(secondCollider->shapeCount(), 1);
  EXPECT_EQ(secondCollider->attachedRigidbody(), second);
  EXPECT_TRUE(secondJoint->jointLive());
  EXPECT_EQ(second->attachedColliderCount(), 1);
}

TEST_F(RecordIdTest, AColliderKeepsItsRecordWhileSwitchedOffAndMovingBetweenBodies) {
  // A contact is tracked by the collider's record: it must not end when the collider's shapes
  // move onto another body, and switching off must not hand the id to anyone else.
  Body(Box("wall", {0, 0}, {1, 4}));
  auto* probe = Circle("probe", {0.9f, 0}, 0.5f);
  probe->SetIsTrigger(true);
  std::vector<std::string> log;
  probe->sceneObject().AddComponent<ContactRecorder>()->log = &log;
  const engine::ColliderId id = probe->physicsId();
  Step();
  ASSERT_EQ(log, std::vector<std::string>({"probe:tenter:wall"}));

  // A body added on the probe's object takes its shapes over: same record, the pair goes on.
  auto* carrier = probe->sceneObject().AddComponent<engine::Rigidbody2D>();
  carrier->SetBodyType(engine::RigidbodyType2D::Kinematic);
  carrier->SetVelocity({0, 0.5f});
  Step(2);
  EXPECT_EQ(probe->physicsId(), id);
  EXPECT_EQ(probe->attachedRigidbody(), carrier);
  EXPECT_EQ(log, std::vector<std::string>({"probe:tenter:wall", "probe:tstay:wall", "probe:tstay:wall"}));

  log.clear();
  probe->SetEnabled(false);
  EXPECT_EQ(probe->physicsId(), id);
  EXPECT_FALSE(probe->live());
  EXPECT_EQ(probe->shapeCount(), 0);
  auto* other = Circle("other", {20, 0}, 0.5f);
  EXPECT_NE(other->physicsId().index, id.index);
  probe->SetEnabled(true);
  EXPECT_EQ(probe->physicsId(), id);
  EXPECT_TRUE(probe->live());
  EXPECT_EQ(probe->shapeCount(), 1);
}

TEST(RecordIdWorlds, IdsOfAWorldThatIsGoneMatchNothingInTheNext) {
  engine::BodyId old;
  {
    engine::Engine e;
    e.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    auto* rb = engine::SceneObject::Create("old")->AddComponent<engine::Rigidbody2D>();
    old = rb->physicsId();
    ASSERT_FALSE(old.empty());
  }
  engine::Engine e;
  auto& w = e.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
  auto* rb = engine::SceneObject::Create("new")->AddComponent<engine::Rigidbody2D>();
  EXPECT_EQ(rb->physicsId().index, old.index);  // the first slot of each world
  EXPECT_EQ(w.Body(old), nullptr);
  EXPECT_NE(w.Body(rb->physicsId()), nullptr);
}

}  // namespace
}  // namespace physics_test
