/*
 * Decides what happens to a body that touches a portal and how a gate dies. Enter sorts an
 * entering body by kind, in a fixed order of tests, and asks the gate manager for an exit when the
 * body can travel. Collisions take another path: their speed or weapon intensity becomes damage,
 * and once Health reaches zero Destroy leaves the remains, pushes nearby bodies and removes the
 * gate. _destroyCalled closes both paths from then on.
 */
#include "game/gates/Gate.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/audio/AudioController.h"
#include "game/foundation/GateTraveller.h"
#include "game/foundation/Layers.h"
#include "game/foundation/PhysicsPool.h"
#include "game/gates/GateManager.h"
#include "game/weapons/Spaceworm.h"
#include "game/weapons/SpacewormBody.h"
#include "game/weapons/Weapon.h"

namespace Quillon::Gates {

namespace {

// What came through: the collider's own object, or the body it hangs on (a shield's child
// collider, a worm piece's sprite).
engine::SceneObject* GateBodyObject(engine::Collider2D& other) {
  if (engine::Rigidbody2D* rb = other.attachedRigidbody()) return &rb->sceneObject();
  return &other.sceneObject();
}

template <class T>
T* GateFindOn(engine::Collider2D& other) {
  // The collider's own object wins; its rigidbody's object is tried next.
  if (T* t = other.sceneObject().GetComponent<T>()) return t;
  if (engine::Rigidbody2D* rb = other.attachedRigidbody()) return rb->sceneObject().GetComponent<T>();
  return nullptr;
}

bool PieceInLivingChain(const Weapons::SpacewormBody& piece) {
  const Weapons::Spaceworm* head = piece.spacewormHead.get();
  if (!head || head->destroyed || head->hasEnded() || head->sceneObject().pendingDestroy()) return false;
  // Holding a head is not enough: the head must still list the piece, or it counts as cut loose.
  for (const engine::Ref<Weapons::SpacewormBody>& p : head->snakeBodyObjs)
    if (p.get() == &piece) return true;
  return false;
}

}  // namespace

// A null weaponIntensity selects the speed rule. At a 0.02 s frame, speed 10 gives 0.02 * 10 * 2 =
// 0.4, while speed 1 gives 0.04 and is raised to 0.05.
float Gate::ContactDamage(float relativeSpeed, float frameTime, const float* weaponIntensity) {
  if (weaponIntensity) return std::isfinite(*weaponIntensity) ? *weaponIntensity : 0.0f;
  const float d = frameTime * relativeSpeed * 2.0f;
  return std::isfinite(d) ? std::max(d, kMinimumContactDamage) : kMinimumContactDamage;
}

void Gate::PlayGateEffect(glm::vec3 position) {
  // An end time, not a duration: an effect played at 12.0 s stores 12.8.
  objectTravel = engine::Time::time() + kTravelEffectTime;
  travelPos = glm::vec2(position);
  if (engine::Renderer* r = portalRenderer.get()) {
    const auto& m = r->material();
    m->SetFloat("_ObjectTravel", objectTravel);
    m->SetVector("_TravelPos", glm::vec4(position.x, position.y, position.z, 0.0f));
  }
}

void Gate::DamageObject(float force) {
  // A NaN would stick in Health and make the test below fail for good.
  if (_destroyCalled || !std::isfinite(force)) return;
  Health -= force;
  if (Health <= 0.0f) Destroy();
}

void Gate::Destroy() {
  if (_destroyCalled) return;
  // Set before the effects below, so a hook that damages this gate again cannot start a second
  // destruction.
  _destroyCalled = true;
  if (GateManager* m = GateManager::gateManager.get()) m->ForgetGate(this);
  const glm::vec3 p = transform().position();
  if (destroyedEffect) engine::Instantiate(*destroyedEffect, p, transform().rotation());
  if (!explodeSound.empty()) Audio::AudioController::RequestSound3D(explodeSound, p);
  // The push may reach the gate's own body and anything whose hooks query again: copy first.
  const int n = engine::Physics2D::OverlapCircle(glm::vec2(p), kPushRadius, Utilities::PhysicsPool::colliders2D);
  const Utilities::ColliderSnapshot<> hits(Utilities::PhysicsPool::colliders2D, n);
  engine::Rigidbody2D* pushed[Utilities::PhysicsPool::colliders2D.size()] = {};
  size_t pushedCount = 0;
  for (size_t i = 0; i < hits.size(); ++i) {
    engine::Collider2D* c = hits[i];
    engine::Rigidbody2D* rb = c ? c->attachedRigidbody() : nullptr;
    if (!rb || &rb->sceneObject() == &sceneObject()) continue;
    // A body with several colliders in the circle turns up once per collider but gets one push.
    if (std::find(pushed, pushed + pushedCount, rb) != pushed + pushedCount) continue;
    pushed[pushedCount++] = rb;
    // Not normalised, so distance scales the force: a draw of 100 gives 200 at 2 units and 800 at
    // 8.
    const glm::vec2 away = rb->worldCentreOfMass() - glm::vec2(p);
    rb->AddForce(away * static_cast<float>(engine::Random::Range(50, 200)));
    ++bodiesPushed;
  }
  engine::Destroy(&sceneObject());
}

Gate::Entry Gate::Enter(engine::Collider2D& other) {
  if (_destroyCalled) return Entry::Ignored;
  engine::SceneObject* body = GateBodyObject(other);
  if (other.sceneObject().CompareTag("Blackhole") || body->CompareTag("Blackhole")) return Entry::Ignored;
  PlayGateEffect(other.sceneObject().transform().position());
  if (Travel::GateTraveller* traveller = GateFindOn<Travel::GateTraveller>(other)) {
    GateManager* m = GateManager::gateManager.get();
    // Null when no manager is registered or no other gate is left; the traveller is still asked,
    // with no exit to go to.
    Gate* exit = m ? m->GetRandomExitGate(this) : nullptr;
    const Travel::GateOutcome outcome = traveller->SetNewGateLocation(exit ? &exit->sceneObject() : nullptr);
    if (outcome == Travel::GateOutcome::Jumped && exit) {
      exit->PlayGateEffect(traveller->transform().position());
      if (m) ++m->jumps;
    } else if (outcome == Travel::GateOutcome::Left && m) {
      ++m->shipsLeft;
    }
    // Returned whatever the outcome, so travellers never reach the warp sound or the tests below.
    return Entry::Travelled;
  }
  if (!warpIn.empty()) Audio::AudioController::RequestSound3D(warpIn, transform().position());
  if (Weapons::Spaceworm* worm = GateFindOn<Weapons::Spaceworm>(other)) {
    worm->EnterGate(sceneObject());
    return Entry::Worm;
  }
  if (Weapons::SpacewormBody* piece = GateFindOn<Weapons::SpacewormBody>(other)) {
    if (PieceInLivingChain(*piece)) {
      piece->sceneObject().SetActive(false);
      piece->spacewormHead->EnterGate(sceneObject());
      return Entry::Worm;
    }
    // A piece that no longer belongs to a worm has no head to follow: the gate swallows it.
    engine::Destroy(&piece->sceneObject());
    return Entry::WormPieceSwallowed;
  }
  if (Weapons::Weapon* w = Weapons::Weapon::Get(&other.sceneObject()); w || (w = Weapons::Weapon::Get(body))) {
    // Pooled weapons go back to their pool; the rest are removed through the controller.
    if (!w->hasEnded()) w->RemoveWeapon();
    return Entry::Weapon;
  }
  // Gates sit on the Obstacle layer too, hence the check against this gate's own object.
  if (body->layer() == Layers::Obstacle && body != &sceneObject()) {
    engine::Destroy(body);
    return Entry::Obstacle;
  }
  return Entry::Passed;
}

void Gate::OnTriggerEnter2D(engine::Collider2D& other) { Enter(other); }

void Gate::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.collider) return;
  if (collision.sceneObject().CompareTag("Blackhole")) return;
  const Weapons::Weapon* w = Weapons::Weapon::Get(&collision.sceneObject());
  if (!w && collision.rigidbody) w = Weapons::Weapon::Get(&collision.rigidbody->sceneObject());
  // A weapon without data passes a pointer to 0 and does no damage; a null pointer would select
  // the speed rule with its 0.05 minimum.
  const float intensity = w && w->data ? w->data->Intensity : 0.0f;
  const glm::vec2 rv = collision.relativeVelocity;
  DamageObject(ContactDamage(std::sqrt(rv.x * rv.x + rv.y * rv.y), engine::Time::deltaTime(), w ? &intensity : nullptr));
}

}  // namespace Quillon::Gates
