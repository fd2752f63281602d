/*
 * Drives a Box2D revolute joint from settings kept in degrees. Each setter stores its value and
 * passes it to the live joint if there is one, so a change needs no rebuild; CreateJoint reads the
 * stored values when a joint is made. Readings are converted back from radians and are zero while
 * no joint exists.
 */
#include "engine/physics/HingeJoint2D.h"

#include "engine/physics/Box2DUtil.h"

namespace engine {

using namespace physics_detail;

void HingeJoint2D::SetUseLimits(bool use) {
  useLimits_ = use;
  if (auto* j = static_cast<b2RevoluteJoint*>(joint())) j->EnableLimit(use);
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits) {
  limits_ = limits;
  // Box2D expects min not to exceed max.
  if (auto* j = static_cast<b2RevoluteJoint*>(joint())) j->SetLimits(limits.min * kDegToRad, limits.max * kDegToRad);
}

void HingeJoint2D::SetUseMotor(bool use) {
  useMotor_ = use;
  if (auto* j = static_cast<b2RevoluteJoint*>(joint())) j->EnableMotor(use);
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor) {
  motor_ = motor;
  if (auto* j = static_cast<b2RevoluteJoint*>(joint())) {
    j->SetMotorSpeed(motor.motorSpeed * kDegToRad);
    j->SetMaxMotorTorque(motor.maxMotorTorque);
  }
}

float HingeJoint2D::jointAngle() const {
  auto* j = static_cast<b2RevoluteJoint*>(joint());
  return j ? j->GetJointAngle() * kRadToDeg : 0.0f;
}

float HingeJoint2D::jointSpeed() const {
  auto* j = static_cast<b2RevoluteJoint*>(joint());
  return j ? j->GetJointSpeed() * kRadToDeg : 0.0f;
}

b2Joint* HingeJoint2D::CreateJoint(b2World& world, b2Body* a, b2Body* b, const glm::vec2& worldAnchorA,
                                   const glm::vec2& worldAnchorB) {
  b2RevoluteJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  def.localAnchorA = a->GetLocalPoint(ToB2(worldAnchorA));
  def.localAnchorB = b->GetLocalPoint(ToB2(worldAnchorB));
  // Makes the present pose read as angle zero: with a at 10 and b at 40 degrees the reference is
  // 30, so b turning to 60 reads 20. A rebuild sets a new zero.
  def.referenceAngle = b->GetAngle() - a->GetAngle();
  def.collideConnected = enableCollision();
  def.enableLimit = useLimits_;
  def.lowerAngle = limits_.min * kDegToRad;
  def.upperAngle = limits_.max * kDegToRad;
  def.enableMotor = useMotor_;
  def.motorSpeed = motor_.motorSpeed * kDegToRad;
  def.maxMotorTorque = motor_.maxMotorTorque;
  return world.CreateJoint(&def);
}

}  // namespace engine
