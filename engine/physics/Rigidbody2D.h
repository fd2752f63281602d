#pragma once
// A 2D rigid body. Its pose mirrors the object's transform both ways: moving the transform
// teleports the body before the next step, and every step writes the body's pose back.
// Units: positions in world units, velocity in units/s, angular velocity in degrees/s
// counter-clockwise, rotation in degrees. Box2D caps motion at 2 units a step.
//
// Mass: by default the body has the mass set here (1 unless changed), its centre of mass and
// inertia come from the attached shapes (inertia scaled to that mass). With useAutoMass the
// mass is the shapes' area times their colliders' density. Setting the centre of mass pins it
// until ResetCentreOfMass.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsIds.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D final : public Component {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool kinematic) { SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

  // Body pose (as of the last step or teleport); setting it moves the transform too.
  glm::vec2 position() const;
  float rotation() const;  // degrees
  void SetPosition(const glm::vec2& p);
  void SetRotation(float degrees);
  // Moves to the pose over the next step: kinematic bodies sweep there with a velocity that is
  // removed again after the step; dynamic bodies are placed there before the step.
  void MovePosition(const glm::vec2& p);
  void MoveRotation(float degrees);

  glm::vec2 velocity() const;
  void SetVelocity(const glm::vec2& v);
  float angularVelocity() const;  // degrees/s
  void SetAngularVelocity(float degreesPerSecond);
  glm::vec2 GetPointVelocity(const glm::vec2& worldPoint) const;

  float mass() const;
  void SetMass(float mass);  // also turns useAutoMass off
  bool useAutoMass() const { return useAutoMass_; }
  void SetUseAutoMass(bool autoMass);
  glm::vec2 centreOfMass() const;  // body-local
  void SetCentreOfMass(const glm::vec2& local);
  void ResetCentreOfMass();
  glm::vec2 worldCentreOfMass() const;
  float inertia() const;

  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  // Continuous collision against other dynamic bodies (always on against static ones).
  bool continuous() const { return continuous_; }
  void SetContinuous(bool continuous);

  // A body that is not simulated has no contacts and does not move; its colliders stay.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool simulated);
  bool IsSleeping() const;
  bool IsAwake() const { return !IsSleeping(); }
  void Sleep();
  void WakeUp();
  bool allowSleep() const { return allowSleep_; }
  void SetAllowSleep(bool allow);

  void AddForce(const glm::vec2& force, ForceMode2D mode = ForceMode2D::Force);
  void AddRelativeForce(const glm::vec2& localForce, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(const glm::vec2& force, const glm::vec2& worldPoint, ForceMode2D mode = ForceMode2D::Force);
  // Box2D units (radian-based): a torque, or an angular impulse.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  int attachedColliderCount() const;

  // The world's record of this body; empty while there is none.
  BodyId physicsId() const { return bodyId_; }
  // The mass set here, used unless useAutoMass; and the centre of mass pinned by
  // SetCentreOfMass, if any.
  float assignedMass() const { return mass_; }
  bool centreOfMassPinned() const { return centreOfMassSet_; }
  glm::vec2 pinnedCentreOfMass() const { return centreOfMass_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ApplySettings();
  void UpdateMass();
  b2Body* body() const;  // the Box2D body of the record, or null
  bool moving() const { return bodyType_ != RigidbodyType2D::Static; }

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1.0f;
  bool useAutoMass_ = false;
  bool centreOfMassSet_ = false;
  glm::vec2 centreOfMass_{0.0f};
  float gravityScale_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  bool continuous_ = false;
  bool simulated_ = true;
  bool allowSleep_ = true;
  glm::vec2 pendingVelocity_{0.0f};  // kept while there is no body yet
  float pendingAngularVelocity_ = 0.0f;
  // A move asked for before there is a body, handed to the world when it is made.
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  glm::vec2 movePosition_{0.0f};
  float moveRotation_ = 0.0f;

  BodyId bodyId_;
  bool enabledHook_ = false;
};

}  // namespace engine
