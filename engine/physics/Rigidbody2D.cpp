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
  if (body_)
    if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->DestroyBody(*this);
}

void Rigidbody2D::OnEnable() {
  PhysicsWorld2D* w = PhysicsWorld2D::Current();
  if (!w) {
    Log::Warn("A Rigidbody2D on '{}' was enabled with no physics world; add a PhysicsWorld2D system", name());
    return;
  }
  enabledHook_ = true;
  if (!body_) w->CreateBody(*this);
  // The pose may have changed while the body was switched off.
  w->SyncBody(*this);
  w->SetSimulation(*this, simulated_);
  w->AdoptColliders(*this);
}

void Rigidbody2D::OnDisable() {
  enabledHook_ = false;
  if (body_)
    if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->SetSimulation(*this, false);
}

void Rigidbody2D::OnDestroy() {
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->DestroyBody(*this);
}

void Rigidbody2D::ApplySettings() {
  if (!body_) return;
  body_->SetLinearDamping(drag_);
  body_->SetAngularDamping(angularDrag_);
  body_->SetGravityScale(gravityScale_);
  body_->SetSleepingAllowed(allowSleep_);
  body_->SetFixedRotation(freezeRotation_);
  body_->SetBullet(continuous_);
}

void Rigidbody2D::UpdateMassData() {
  if (!body_) return;
  float weighted = 0.0f, inertia = 0.0f;
  glm::vec2 moment(0.0f);
  for (const Collider2D* c : attached_) {
    const float w = useAutoMass_ ? c->density_ : 1.0f;
    weighted += w * c->area_;
    moment += w * c->areaMoment_;
    inertia += w * c->inertia_;
  }
  const glm::vec2 centroid = weighted > 0.0f ? moment / weighted : glm::vec2(0.0f);
  const glm::vec2 centre = centreOfMassSet_ ? centreOfMass_ : centroid;
  centreOfMass_ = centre;
  if (body_->GetType() != b2_dynamicBody) return;  // Box2D keeps no mass for the others
  const float m = useAutoMass_ ? (weighted > 0.0f ? weighted : 1.0f) : mass_;
  // Shape inertia about the centroid, scaled from unit density to the body's mass.
  float iCentre = weighted > 0.0f ? (inertia - weighted * glm::dot(centroid, centroid)) * (m / weighted) : 0.5f * m;
  iCentre += m * glm::dot(centre - centroid, centre - centroid);
  if (!(iCentre > 0.0f)) iCentre = 0.5f * m;
  b2MassData md;
  md.mass = m;
  md.center = physics_detail::ToB2(centre);
  md.I = iCentre + m * glm::dot(centre, centre);  // Box2D wants it about the body origin
  body_->SetMassData(&md);
}

// ---- type and pose ------------------------------------------------------------------------

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (bodyType_ == type) return;
  bodyType_ = type;
  if (!body_) return;
  body_->SetType(ToB2(type));
  UpdateMassData();
}

glm::vec2 Rigidbody2D::position() const {
  if (body_) return ToGlm(body_->GetPosition());
  const glm::vec3 p = transform().position();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  return body_ ? body_->GetAngle() * kRadToDeg : PlaneAngle(transform().rotation()) * kRadToDeg;
}

void Rigidbody2D::SetPosition(const glm::vec2& p) {
  Transform& t = transform();
  t.SetPosition(glm::vec3(p, t.position().z));
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current(); w && body_) w->SyncBody(*this);
}

void Rigidbody2D::SetRotation(float degrees) {
  transform().SetRotation(PlaneRotation(degrees * kDegToRad));
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current(); w && body_) w->SyncBody(*this);
}

void Rigidbody2D::MovePosition(const glm::vec2& p) {
  movePosition_ = p;
  QueueMove();
  hasMovePosition_ = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
  moveRotation_ = degrees;
  QueueMove();
  hasMoveRotation_ = true;
}

void Rigidbody2D::QueueMove() {
  if (hasMovePosition_ || hasMoveRotation_ || !body_) return;
  if (PhysicsWorld2D* w = PhysicsWorld2D::Current()) w->movers_.push_back(this);
}

// ---- velocity -----------------------------------------------------------------------------

glm::vec2 Rigidbody2D::velocity() const { return body_ ? ToGlm(body_->GetLinearVelocity()) : pendingVelocity_; }

void Rigidbody2D::SetVelocity(const glm::vec2& v) {
  pendingVelocity_ = v;
  if (body_) body_->SetLinearVelocity(physics_detail::ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  pendingAngularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

glm::vec2 Rigidbody2D::GetPointVelocity(const glm::vec2& worldPoint) const {
  return body_ ? ToGlm(body_->GetLinearVelocityFromWorldPoint(physics_detail::ToB2(worldPoint))) : pendingVelocity_;
}

// ---- mass ---------------------------------------------------------------------------------

float Rigidbody2D::mass() const {
  if (body_ && body_->GetType() == b2_dynamicBody) return body_->GetMass();
  return mass_;
}

void Rigidbody2D::SetMass(float mass) {
  if (!(mass > 0.0f)) {
    Log::Warn("Rigidbody2D on '{}': mass {} ignored, it must be above 0", name(), mass);
    return;
  }
  mass_ = mass;
  useAutoMass_ = false;
  UpdateMassData();
}

void Rigidbody2D::SetUseAutoMass(bool autoMass) {
  useAutoMass_ = autoMass;
  UpdateMassData();
}

glm::vec2 Rigidbody2D::centreOfMass() const { return centreOfMass_; }

void Rigidbody2D::SetCentreOfMass(const glm::vec2& local) {
  centreOfMass_ = local;
  centreOfMassSet_ = true;
  UpdateMassData();
}

void Rigidbody2D::ResetCentreOfMass() {
  centreOfMassSet_ = false;
  UpdateMassData();
}

glm::vec2 Rigidbody2D::worldCentreOfMass() const {
  if (body_) return ToGlm(body_->GetWorldPoint(physics_detail::ToB2(centreOfMass_)));
  return glm::vec2(transform().TransformPoint(glm::vec3(centreOfMass_, 0.0f)));
}

float Rigidbody2D::inertia() const {
  if (!body_ || body_->GetType() != b2_dynamicBody) return 0.0f;
  return body_->GetInertia() - body_->GetMass() * b2Dot(body_->GetLocalCenter(), body_->GetLocalCenter());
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
  UpdateMassData();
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
  if (body_ && enabledHook_) PhysicsWorld2D::Current()->SetSimulation(*this, simulated);
}

bool Rigidbody2D::IsSleeping() const { return body_ ? !body_->IsAwake() : false; }
void Rigidbody2D::Sleep() {
  if (body_) body_->SetAwake(false);
}
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

// ---- forces -------------------------------------------------------------------------------

void Rigidbody2D::AddForce(const glm::vec2& force, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Force)
    body_->ApplyForceToCenter(physics_detail::ToB2(force), true);
  else
    body_->ApplyLinearImpulseToCenter(physics_detail::ToB2(force), true);
}

void Rigidbody2D::AddRelativeForce(const glm::vec2& localForce, ForceMode2D mode) {
  if (!body_) return;
  AddForce(ToGlm(body_->GetWorldVector(physics_detail::ToB2(localForce))), mode);
}

void Rigidbody2D::AddForceAtPosition(const glm::vec2& force, const glm::vec2& worldPoint, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Force)
    body_->ApplyForce(physics_detail::ToB2(force), physics_detail::ToB2(worldPoint), true);
  else
    body_->ApplyLinearImpulse(physics_detail::ToB2(force), physics_detail::ToB2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Force)
    body_->ApplyTorque(torque, true);
  else
    body_->ApplyAngularImpulse(torque, true);
}

}  // namespace engine
