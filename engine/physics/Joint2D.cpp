/*
 * Ties a component's lifetime to a Box2D joint that the physics world holds under jointId_.
 * Enabling registers the id and tries to build; disabling, destroying or breaking unregisters it.
 * Setters store their value and call Recreate, which does nothing until the joint is registered.
 * TryCreate resolves both anchors to world space before the derived CreateJoint makes the joint,
 * and returns false while a body it needs is absent, so it can be called again later.
 */
#include "engine/physics/Joint2D.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Box2DUtil.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using namespace physics_detail;

Joint2D::~Joint2D() {
  // Covers destruction without OnDisable or OnDestroy having cleared the id.
  if (jointId_)
    if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->UnregisterJoint(jointId_);
}

void Joint2D::OnEnable() {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  if (!w || broken_) return;
  jointId_ = w->RegisterJoint(*this);
  TryCreate();
}

void Joint2D::OnDisable() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->UnregisterJoint(jointId_);
  jointId_ = {};
}

void Joint2D::OnDestroy() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->UnregisterJoint(jointId_);
  jointId_ = {};
}

b2Joint* Joint2D::joint() const {
  if (!jointId_) return nullptr;
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  return w ? w->Joint(jointId_) : nullptr;
}

Rigidbody2D* Joint2D::connectedBody() const { return connectedBody_.get(); }

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
  connectedBody_ = body;
  hadConnectedBody_ = body != nullptr;
  // The old anchor was in the previous partner's space, so an automatic one must be worked out
  // afresh.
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
  if (!joint()) return;
  // Current() needs no check here, as joint() returns null without a world.
  PhysicsWorld2D::Current()->SetJoint(jointId_, nullptr);
}

void Joint2D::Recreate() {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  if (!w || !w->JointRegistered(jointId_)) return;
  DestroyJoint();
  TryCreate();
}

bool Joint2D::TryCreate() {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  if (!w) return false;
  if (w->Joint(jointId_) || broken_ || !w->JointRegistered(jointId_)) return w->Joint(jointId_) != nullptr;
  Rigidbody2D* own = attachedRigidbody();
  b2Body* a = own ? w->Body(own->physicsId()) : nullptr;
  if (!a) return false;
  Rigidbody2D* other = connectedBody_.get();
  b2Body* otherBody = other ? w->Body(other->physicsId()) : nullptr;
  // A connected body that has gone away leaves the joint without a partner, not pinned to the world.
  if (hadConnectedBody_ && !otherBody) return false;
  b2Body* b = other ? otherBody : w->anchorBody();
  // Box2D does not allow a joint from a body to itself.
  if (a == b) return false;
  const glm::vec2 worldA(own->transform().TransformPoint(glm::vec3(anchor_, 0.0f)));
  // Resolved once, so rebuilds keep the first anchor rather than a drifted one. With the own
  // anchor at world (3, 0) and an unrotated, unscaled partner at (5, 0), it becomes (-2, 0).
  if (autoConfigureConnectedAnchor && !connectedAnchorResolved_) {
    connectedAnchor_ = other ? glm::vec2(other->transform().InverseTransformPoint(glm::vec3(worldA, 0.0f))) : worldA;
    connectedAnchorResolved_ = true;
  }
  const glm::vec2 worldB = other ? glm::vec2(other->transform().TransformPoint(glm::vec3(connectedAnchor_, 0.0f)))
                                 : connectedAnchor_;
  b2Joint* made = CreateJoint(w->box2d(), a, b, worldA, worldB);
  w->SetJoint(jointId_, made);
  return made != nullptr;
}

glm::vec2 Joint2D::reactionForce() const {
  const float dt = Time::fixedDeltaTime();
  const b2Joint* j = joint();
  // Box2D keeps impulses, so the inverse step turns them into force: 0.5 over 0.02 s gives 25.
  return j && dt > 0.0f ? ToGlm(j->GetReactionForce(1.0f / dt)) : glm::vec2(0.0f);
}

float Joint2D::reactionTorque() const {
  const float dt = Time::fixedDeltaTime();
  const b2Joint* j = joint();
  return j && dt > 0.0f ? j->GetReactionTorque(1.0f / dt) : 0.0f;
}

void Joint2D::Break() {
  if (broken_) return;
  // Set first, so that a repeated call returns early and neither OnEnable nor TryCreate builds the
  // joint again.
  broken_ = true;
  DestroyJoint();
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->UnregisterJoint(jointId_);
  jointId_ = {};
  Engine::Destroy(this);
}

}  // namespace engine
