#include "engine/physics/Joint2D.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Box2DUtil.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using namespace physics_detail;

Joint2D::~Joint2D() {
  if (registered_)
    if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->UnregisterJoint(*this);
}

void Joint2D::OnEnable() {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  if (!w || broken_) return;
  w->RegisterJoint(*this);
  TryCreate();
}

void Joint2D::OnDisable() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->UnregisterJoint(*this);
}

void Joint2D::OnDestroy() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->UnregisterJoint(*this);
}

Rigidbody2D* Joint2D::connectedBody() const { return connectedBody_.get(); }

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
  connectedBody_ = body;
  hadConnectedBody_ = body != nullptr;
  connectedAnchorResolved_ = false;
  ResetAutoConfiguration();
  Recreate();
}

void Joint2D::SetEnableCollision(bool enable) {
  enableCollision_ = enable;
  Recreate();
}

void Joint2D::SetAnchor(const glm::vec2& a) {
  anchor_ = a;
  Recreate();
}

void Joint2D::SetConnectedAnchor(const glm::vec2& a) {
  connectedAnchor_ = a;
  connectedAnchorResolved_ = true;
  autoConfigureConnectedAnchor = false;
  Recreate();
}

void Joint2D::DestroyJoint() {
  if (!joint_) return;
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->box2d().DestroyJoint(joint_);
  joint_ = nullptr;
}

void Joint2D::Recreate() {
  if (!registered_) return;
  DestroyJoint();
  TryCreate();
}

bool Joint2D::TryCreate() {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  if (!w || joint_ || broken_ || !registered_) return joint_ != nullptr;
  Rigidbody2D* own = attachedRigidbody();
  if (!own || !own->body_) return false;
  Rigidbody2D* other = connectedBody_.get();
  // A connected body that has gone away leaves the joint without a partner, not pinned to the world.
  if (hadConnectedBody_ && (!other || !other->body_)) return false;
  b2Body* a = own->body_;
  b2Body* b = other ? other->body_ : w->anchorBody();
  if (a == b) return false;
  const glm::vec2 worldA(own->transform().TransformPoint(glm::vec3(anchor_, 0.0f)));
  if (autoConfigureConnectedAnchor && !connectedAnchorResolved_) {
    connectedAnchor_ = other ? glm::vec2(other->transform().InverseTransformPoint(glm::vec3(worldA, 0.0f))) : worldA;
    connectedAnchorResolved_ = true;
  }
  const glm::vec2 worldB = other ? glm::vec2(other->transform().TransformPoint(glm::vec3(connectedAnchor_, 0.0f)))
                                 : connectedAnchor_;
  joint_ = CreateJoint(w->box2d(), a, b, worldA, worldB);
  if (joint_) joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
  return joint_ != nullptr;
}

glm::vec2 Joint2D::reactionForce() const {
  const float dt = Time::fixedDeltaTime();
  return joint_ && dt > 0.0f ? ToGlm(joint_->GetReactionForce(1.0f / dt)) : glm::vec2(0.0f);
}

float Joint2D::reactionTorque() const {
  const float dt = Time::fixedDeltaTime();
  return joint_ && dt > 0.0f ? joint_->GetReactionTorque(1.0f / dt) : 0.0f;
}

void Joint2D::Break() {
  if (broken_) return;
  broken_ = true;
  DestroyJoint();
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->UnregisterJoint(*this);
  Engine::Destroy(this);
}

}  // namespace engine
