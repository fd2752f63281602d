/*
 * Wraps a Box2D body that the current PhysicsWorld2D owns and that is reached here through
 * bodyId_. Setters store the value in a field first and then push it to the body if there is one,
 * so settings can be made before OnEnable creates it. Getters prefer the live body and fall back
 * to the fields or the transform. Disabling only switches simulation off; the record lives until
 * OnDestroy or the destructor. Angles are degrees in this interface and radians in Box2D, so they
 * are converted at each crossing.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Box2DUtil.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

using namespace physics_detail;

namespace {
b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    default: return b2_staticBody;
  }
}
}  // namespace

Rigidbody2D::~Rigidbody2D() {
  // Covers an object that goes away without OnDestroy having run; after OnDestroy the id is empty
  // and this does nothing.
  if (bodyId_)
    if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->DestroyBody(bodyId_);
}

// The id is looked up on each call instead of keeping a pointer. Null means that there is no
// record or no current world, and callers take both as "no body".
b2Body* Rigidbody2D::body() const {
  if (!bodyId_) return nullptr;
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  return w ? w->Body(bodyId_) : nullptr;
}

void Rigidbody2D::OnEnable() {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  if (!w) {
    Log::Warn("A Rigidbody2D on '{}' was enabled with no physics world; add a PhysicsWorld2D system", name());
    return;
  }
  enabledHook_ = true;
  // A body that was merely disabled still has its record, so enabling it again creates nothing.
  // Only a new body takes the stored move, and the flags are then cleared so the same move is not
  // replayed on a later body.
  if (!w->Body(bodyId_)) {
    bodyId_ = w->CreateBody(*this);
    if (hasMovePosition_ || hasMoveRotation_) {
      w->QueueMove(bodyId_, hasMovePosition_ ? &movePosition_ : nullptr, hasMoveRotation_ ? &moveRotation_ : nullptr);
      hasMovePosition_ = hasMoveRotation_ = false;
    }
  }
  // The pose may have changed while the body was switched off.
  w->SyncBody(bodyId_);
  // Uses the stored flag rather than true, since SetSimulated only records its value while the
  // component is disabled.
  w->SetSimulation(bodyId_, simulated_);
  w->AdoptColliders(bodyId_);
}

void Rigidbody2D::OnDisable() {
  enabledHook_ = false;
  if (bodyId_)
    if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->SetSimulation(bodyId_, false);
}

void Rigidbody2D::OnDestroy() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->DestroyBody(bodyId_);
  bodyId_ = {};
}

// Pushes every stored setting at once, so each setter can store its own field and call this.
// Without a body it does nothing and the fields keep the values.
void Rigidbody2D::ApplySettings() {
  b2Body* b = body();
  if (!b) return;
  b->SetLinearDamping(drag_);
  b->SetAngularDamping(angularDrag_);
  b->SetGravityScale(gravityScale_);
  b->SetSleepingAllowed(allowSleep_);
  b->SetFixedRotation(freezeRotation_);
  b->SetBullet(continuous_);
}

void Rigidbody2D::UpdateMass() {
  if (!bodyId_) return;
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->UpdateMass(bodyId_);
}

int Rigidbody2D::attachedColliderCount() const {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  return w ? w->AttachedColliderCount(bodyId_) : 0;
}

// ---- type and pose ------------------------------------------------------------------------

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (bodyType_ == type) return;
  bodyType_ = type;
  b2Body* b = body();
  if (!b) return;
  // Box2D recomputes the mass from the fixtures when the type changes, which would lose an
  // assigned mass or a pinned centre; UpdateMass has to follow.
  b->SetType(ToB2(type));
  UpdateMass();
}

glm::vec2 Rigidbody2D::position() const {
  if (const b2Body* b = body()) return ToGlm(b->GetPosition());
  const glm::vec3 p = transform().position();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  const b2Body* b = body();
  return b ? b->GetAngle() * kRadToDeg : PlaneAngle(transform().rotation()) * kRadToDeg;
}

void Rigidbody2D::SetPosition(const glm::vec2& p) {
  Transform& t = transform();
  // The transform is written first, keeping its z, and the body is synced from it straight away
  // because position() reads the body when there is one.
  t.SetPosition(glm::vec3(p, t.position().z));
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current(); w && bodyId_) w->SyncBody(bodyId_);
}

void Rigidbody2D::SetRotation(float degrees) {
  transform().SetRotation(PlaneRotation(degrees * kDegToRad));
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current(); w && bodyId_) w->SyncBody(bodyId_);
}

void Rigidbody2D::MovePosition(const glm::vec2& p) {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  // Position and rotation are queued separately, with null for the part that is not asked for, so
  // either can be moved alone. Without a body the target is stored, the last call winning, until
  // OnEnable queues it.
  if (w && w->Body(bodyId_)) {
    w->QueueMove(bodyId_, &p, nullptr);
    return;
  }
  movePosition_ = p;
  hasMovePosition_ = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  if (w && w->Body(bodyId_)) {
    w->QueueMove(bodyId_, nullptr, &degrees);
    return;
  }
  moveRotation_ = degrees;
  hasMoveRotation_ = true;
}

// ---- velocity -----------------------------------------------------------------------------

glm::vec2 Rigidbody2D::velocity() const {
  const b2Body* b = body();
  return b ? ToGlm(b->GetLinearVelocity()) : pendingVelocity_;
}

void Rigidbody2D::SetVelocity(const glm::vec2& v) {
  // Stored even when a body exists, but velocity() returns the stored value only while there is
  // none; after that the simulated velocity counts.
  pendingVelocity_ = v;
  if (b2Body* b = body()) b->SetLinearVelocity(physics_detail::ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
  const b2Body* b = body();
  return b ? b->GetAngularVelocity() * kRadToDeg : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  pendingAngularVelocity_ = degreesPerSecond;
  if (b2Body* b = body()) b->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

glm::vec2 Rigidbody2D::GetPointVelocity(const glm::vec2& worldPoint) const {
  const b2Body* b = body();
  // Includes the part due to spin, so points away from the centre of mass differ. Without a body
  // the pending linear velocity is returned for every point.
  return b ? ToGlm(b->GetLinearVelocityFromWorldPoint(physics_detail::ToB2(worldPoint))) : pendingVelocity_;
}

// ---- mass ---------------------------------------------------------------------------------

float Rigidbody2D::mass() const {
  const b2Body* b = body();
  // Box2D reports zero mass for static and kinematic bodies, so for those the assigned mass is
  // returned instead.
  if (b && b->GetType() == b2_dynamicBody) return b->GetMass();
  return mass_;
}

void Rigidbody2D::SetMass(float mass) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative values.
  if (!(mass > 0.0f)) {
    Log::Warn("Rigidbody2D on '{}': mass {} ignored, it must be above 0", name(), mass);
    return;
  }
  mass_ = mass;
  useAutoMass_ = false;
  UpdateMass();
}

void Rigidbody2D::SetUseAutoMass(bool autoMass) {
  useAutoMass_ = autoMass;
  UpdateMass();
}

glm::vec2 Rigidbody2D::centreOfMass() const {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  return w && w->Body(bodyId_) ? w->CentreOfMass(bodyId_) : centreOfMass_;
}

void Rigidbody2D::SetCentreOfMass(const glm::vec2& local) {
  centreOfMass_ = local;
  centreOfMassSet_ = true;
  UpdateMass();
}

void Rigidbody2D::ResetCentreOfMass() {
  centreOfMassSet_ = false;
  UpdateMass();
}

glm::vec2 Rigidbody2D::worldCentreOfMass() const {
  const glm::vec2 centre = centreOfMass();
  if (const b2Body* b = body()) return ToGlm(b->GetWorldPoint(physics_detail::ToB2(centre)));
  return glm::vec2(transform().TransformPoint(glm::vec3(centre, 0.0f)));
}

float Rigidbody2D::inertia() const {
  const b2Body* b = body();
  if (!b || b->GetType() != b2_dynamicBody) return 0.0f;
  // Box2D's GetInertia is about the body origin, so the parallel axis term is taken off to give
  // the inertia about the centre of mass. With mass 2, centre (3, 0) and a reported 23, the result
  // is 23 - 2 * 9 = 5.
  return b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter());
}

// ---- settings -----------------------------------------------------------------------------

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  ApplySettings();
}
void Rigidbody2D::SetDrag(float drag) {
  drag_ = drag;
  ApplySettings();
}
void Rigidbody2D::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  ApplySettings();
}
void Rigidbody2D::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  ApplySettings();
  // Changing the fixed-rotation flag makes Box2D recompute the mass from the fixtures, so the
  // configured mass is put back after ApplySettings.
  UpdateMass();
}
void Rigidbody2D::SetContinuous(bool continuous) {
  continuous_ = continuous;
  ApplySettings();
}
void Rigidbody2D::SetAllowSleep(bool allow) {
  allowSleep_ = allow;
  ApplySettings();
}

void Rigidbody2D::SetSimulated(bool simulated) {
  simulated_ = simulated;
  if (bodyId_ && enabledHook_)
    if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->SetSimulation(bodyId_, simulated);
}

bool Rigidbody2D::IsSleeping() const {
  const b2Body* b = body();
  return b ? !b->IsAwake() : false;
}
void Rigidbody2D::Sleep() {
  if (b2Body* b = body()) b->SetAwake(false);
}
void Rigidbody2D::WakeUp() {
  if (b2Body* b = body()) b->SetAwake(true);
}

// ---- forces -------------------------------------------------------------------------------

void Rigidbody2D::AddForce(const glm::vec2& force, ForceMode2D mode) {
  b2Body* b = body();
  // Forces are not stored: without a body the call is lost. A force acts over the next step, while
  // an impulse changes the velocity at once; both wake a sleeping body.
  if (!b) return;
  if (mode == ForceMode2D::Force)
    b->ApplyForceToCenter(physics_detail::ToB2(force), true);
  else
    b->ApplyLinearImpulseToCenter(physics_detail::ToB2(force), true);
}

void Rigidbody2D::AddRelativeForce(const glm::vec2& localForce, ForceMode2D mode) {
  const b2Body* b = body();
  if (!b) return;
  // Only the direction is rotated into world space, with no translation, so the magnitude is kept.
  // On a body turned by 90 degrees, (1, 0) becomes (0, 1).
  AddForce(ToGlm(b->GetWorldVector(physics_detail::ToB2(localForce))), mode);
}

void Rigidbody2D::AddForceAtPosition(const glm::vec2& force, const glm::vec2& worldPoint, ForceMode2D mode) {
  b2Body* b = body();
  if (!b) return;
  if (mode == ForceMode2D::Force)
    b->ApplyForce(physics_detail::ToB2(force), physics_detail::ToB2(worldPoint), true);
  else
    b->ApplyLinearImpulse(physics_detail::ToB2(force), physics_detail::ToB2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  b2Body* b = body();
  if (!b) return;
  if (mode == ForceMode2D::Force)
    b->ApplyTorque(torque, true);
  else
    b->ApplyAngularImpulse(torque, true);
}

}  // namespace engine
