#pragma once
// Base of the 2D joints. A joint ties the Rigidbody2D on its own object to `connectedBody`,
// or to a fixed point in the world when there is none. The Box2D joint is made as soon as
// both bodies exist (at the latest before the next step). A joint whose force or torque goes
// over its break limit, or that is told to Break(), is removed together with its component.
#include <limits>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsIds.h"

class b2Joint;
class b2World;
class b2Body;

namespace engine {

class Rigidbody2D;
class PhysicsWorld2D;

class Joint2D : public Component {
 public:
  ~Joint2D() override;

  Rigidbody2D* connectedBody() const;
  void SetConnectedBody(Rigidbody2D* body);
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);
  float breakForce = std::numeric_limits<float>::infinity();
  float breakTorque = std::numeric_limits<float>::infinity();

  // Own anchor in the own object's local space; the connected anchor in the connected
  // object's local space, or in world space without a connected body.
  glm::vec2 anchor() const { return anchor_; }
  void SetAnchor(const glm::vec2& a);
  glm::vec2 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const glm::vec2& a);
  // When set, the connected anchor is taken from where the own anchor is when the joint is made.
  bool autoConfigureConnectedAnchor = true;

  Rigidbody2D* attachedRigidbody() const;
  bool jointLive() const { return joint() != nullptr; }
  // Force and torque the joint applied during the last step.
  glm::vec2 reactionForce() const;
  float reactionTorque() const;
  // Removes the joint at once; the component is destroyed at the end of the frame.
  void Break();
  bool broken() const { return broken_; }

  // Makes the Box2D joint if it has none and both bodies exist; true when it has one.
  bool TryCreate();
  JointId physicsId() const { return jointId_; }

  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  Joint2D() = default;
  // Makes the Box2D joint between the own body `a` and `b` (the connected body or the world's
  // anchor body), with world anchors already resolved.
  virtual b2Joint* CreateJoint(b2World& world, b2Body* a, b2Body* b, const glm::vec2& worldAnchorA,
                               const glm::vec2& worldAnchorB) = 0;
  // Rebuilds the joint with the current settings (derived setters call it).
  void Recreate();
  // The connected body changed: settings taken from the first joint are to be taken again.
  virtual void ResetAutoConfiguration() {}
  b2Joint* joint() const;

 private:
  void DestroyJoint();

  Ref<Rigidbody2D> connectedBody_;
  bool hadConnectedBody_ = false;
  bool enableCollision_ = false;
  glm::vec2 anchor_{0.0f};
  glm::vec2 connectedAnchor_{0.0f};
  bool connectedAnchorResolved_ = false;

  JointId jointId_;
  bool broken_ = false;
};

}  // namespace engine
