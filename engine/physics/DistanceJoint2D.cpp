/*
 * Holds two anchors a set length apart with a rigid Box2D distance joint, or lets them come closer
 * by dropping the minimum length to zero.
 */
#include "engine/physics/DistanceJoint2D.h"

#include "engine/physics/Box2DUtil.h"

namespace engine {

using namespace physics_detail;

void DistanceJoint2D::SetDistance(float d) {
  distance_ = d;
  // An explicit length counts as resolved, so CreateJoint keeps it instead of measuring the
  // anchors.
  distanceResolved_ = true;
  autoConfigureDistance = false;
  if (auto* j = static_cast<b2DistanceJoint*>(joint())) {
    j->SetLength(d);
    j->SetMaxLength(d);
    j->SetMinLength(maxDistanceOnly_ ? 0.0f : d);
  }
}

void DistanceJoint2D::SetMaxDistanceOnly(bool only) {
  maxDistanceOnly_ = only;
  Recreate();
}

b2Joint* DistanceJoint2D::CreateJoint(b2World& world, b2Body* a, b2Body* b, const glm::vec2& worldAnchorA,
                                      const glm::vec2& worldAnchorB) {
  // Measured once: a rebuild keeps the first length even if the bodies have drifted, until
  // ResetAutoConfiguration clears the flag. Anchors at (0, 0) and (3, 4) give 5.
  if (autoConfigureDistance && !distanceResolved_) {
    distance_ = glm::length(worldAnchorB - worldAnchorA);
    distanceResolved_ = true;
  }
  b2DistanceJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  def.localAnchorA = a->GetLocalPoint(ToB2(worldAnchorA));
  def.localAnchorB = b->GetLocalPoint(ToB2(worldAnchorB));
  def.collideConnected = enableCollision();
  def.length = std::max(distance_, b2_linearSlop);
  def.maxLength = def.length;
  def.minLength = maxDistanceOnly_ ? 0.0f : def.length;
  def.stiffness = 0.0f;  // rigid
  def.damping = 0.0f;
  return world.CreateJoint(&def);
}

}  // namespace engine
