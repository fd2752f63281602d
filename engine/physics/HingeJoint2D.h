#pragma once
// A pin joint: the two anchors stay together and the bodies turn freely about them, within
// optional angle limits (degrees) and with an optional motor (degrees/s, torque in Box2D units).
#include "engine/physics/Joint2D.h"

namespace engine {

struct JointAngleLimits2D {
  float min = 0.0f;
  float max = 0.0f;
};
struct JointMotor2D {
  float motorSpeed = 0.0f;
  float maxMotorTorque = 10000.0f;
};

class HingeJoint2D final : public Joint2D {
 public:
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool use);
  JointAngleLimits2D limits() const { return limits_; }
  void SetLimits(const JointAngleLimits2D& limits);
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool use);
  JointMotor2D motor() const { return motor_; }
  void SetMotor(const JointMotor2D& motor);
  float jointAngle() const;  // degrees, relative to the angle when made
  float jointSpeed() const;  // degrees/s

 protected:
  b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b, const glm::vec2& worldAnchorA,
                       const glm::vec2& worldAnchorB) override;

 private:
  bool useLimits_ = false;
  JointAngleLimits2D limits_{};
  bool useMotor_ = false;
  JointMotor2D motor_{};
};

}  // namespace engine
