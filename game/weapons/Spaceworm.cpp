/*
 * Runs a steerable worm: a head that the player pilots and a chain of separate body pieces that
 * trail it. OnInitialiseWeapon places the head and builds the chain; FixedUpdate then steers the
 * head, pulls each piece towards the one before it, and bites while the button is held. The order
 * in snakeBodyObjs is the order of the chain, head end first, and a lost or overstretched piece
 * cuts off all that follow it. Damage to the head gathers in HP through BodyPartHit. The
 * `destroyed` and `exited_` flags make sure the ending steps run once, whichever path starts them.
 */
#include "game/weapons/Spaceworm.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/audio/AudioController.h"
#include "game/foundation/PhysicsPool.h"
#include "game/foundation/PilotStick.h"
#include "game/foundation/Service.h"
#include "game/voxel/CollisionController.h"
#include "game/weapons/SpacewormBody.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

namespace {

glm::vec2 Flat(glm::vec3 v) { return {v.x, v.y}; }

engine::Rigidbody2D* BodyOf(engine::SceneObject& o) { return o.GetComponent<engine::Rigidbody2D>(); }

// The objects a bite found, copied out of the shared query buffer before any of them is hit:
// a hit can start queries of its own (a chunk's effects, a ship's death) that refill it.
std::array<engine::Ref<engine::SceneObject>, 100> g_bitten;

}  // namespace

// --- steering ------------------------------------------------------------------------------

glm::vec2 Spaceworm::KeyboardStick() {
  using engine::Input;
  using engine::KeyCode;
  glm::vec2 m(0.0f);
  // Up wins over down and left over right when both are held.
  if (Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow))
    m.y = 1.0f;
  else if (Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow))
    m.y = -1.0f;
  // The two axes are read apart, so diagonals work: W and D give (1, 1), which is scaled below to
  // about (1.41, 1.41), as long as a straight push.
  if (Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow))
    m.x = -1.0f;
  else if (Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow))
    m.x = 1.0f;
  if (m == glm::vec2(0.0f)) return m;
  // The length acts as the throttle. MoveWorm halves it, so 2.0 means full Speed and 1.9 with
  // shift held means 95 percent of it.
  const float length = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift) ? 1.9f : 2.0f;
  return glm::normalize(m) * length;
}

// A registered pilot stick takes over completely: the keyboard is not read even when the stick is
// at rest.
glm::vec2 Spaceworm::MoveAmount() {
  if (const auto* stick = Utilities::Service<Utilities::PilotStick>::Get()) return stick->StickAmount();
  return KeyboardStick();
}

bool Spaceworm::IsSteered() const {
  return WeaponController::instanceExists() && WeaponController::instance()->_instantiatedWeapon.get() == this;
}

// --- placement -----------------------------------------------------------------------------

void Spaceworm::Awake() {
  Weapon::Awake();
  type = WeaponType::CONTROLLABLE;
}

void Spaceworm::OnInitialiseWeapon(const RaycastHit& hit) {
  if (!animator) animator = GetComponentInChildren<engine::Animator>();
  glm::vec3 position(hit.point.x, hit.point.y, 0.0f);
  transform().SetPosition(position);
  // Turns the head towards the world origin. At the origin itself there is no direction to take,
  // so the rotation is left alone.
  if (glm::length(Flat(position)) > 0.0f) transform().SetRight(-glm::vec3(Flat(position), 0.0f));
  position = MoveOutsideObstacle(position, 4.0f);
  transform().SetPosition(position);

  WeaponWorld& world = WeaponWorld::Get();
  // Stays false until the whole chain stands, since FixedUpdate moves the body only when it is
  // set.
  bodyObjCreated = false;
  const glm::vec3 headRight = transform().right();
  glm::vec3 leaderPos = position, leaderRight = headRight, leaderUp = transform().up();
  for (int i = 0; i < numOfBodyPieces; ++i) {
    const engine::Template* tmpl = i == numOfBodyPieces - 1 ? snakeTailObj : snakeBodyObj;
    // A skipped piece does not move the leader on, so the next one is placed from the same spot.
    if (!tmpl) continue;
    glm::vec3 p;
    int blocked = 0;
    if (i == 0) {
      // The first piece starts kRestLength further back than `offset` alone would put it, and it
      // is not tested for obstacles.
      p = position - headRight * (offset + kRestLength);
    } else {
      // Each piece sits one unit to the side of the line, so a chain laid over itself still
      // starts with its links apart.
      p = leaderPos - leaderRight * offset + leaderUp;
      // Asked before the piece is created, so the piece cannot find itself.
      blocked = world.OverlapCircle(Flat(p), 1.5f, world.defaultQueryMask, Utilities::PhysicsPool::colliders2D);
    }
    engine::SceneObject* o = engine::Instantiate(*tmpl, p, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    SpacewormBody* piece = o ? o->GetComponent<SpacewormBody>() : nullptr;
    if (!piece) {
      if (o) engine::Destroy(o);
      continue;
    }
    if (glm::length(Flat(leaderPos - p)) > 0.0f) o->transform().SetRight(leaderPos - p);
    snakeBodyObjs.push_back(piece);
    piece->OnSpawn(*this);
    // Falls by one for each link, 30 then 29 and so on, so pieces nearer the head are drawn over
    // those behind them.
    if (piece->spriteRenderer) piece->spriteRenderer->sortingOrder = 30 - i;
    IgnoreOwnCollisions(*o);
    VoxelExplode(Flat(p), false);
    leaderPos = p;
    leaderRight = o->transform().right();
    leaderUp = o->transform().up();
    // Destroyed only after it has served as leader, so the pieces behind are still laid out in
    // line. The next MoveBody finds it gone and cuts the chain there.
    if (blocked > 0) piece->Destroy();
  }
  bodyObjCreated = true;
  // The piloting panel's secondary fire button and ship panel belong to ships; the worm has
  // neither, so it shows nothing of them.
  if (!Data().instantiatedAudio.empty()) PlaySound(Data().instantiatedAudio, position);
  // Remembers the full health, against which BodyPartHit measures the damage tint.
  defaultHP = HP;
  if (!spriteRenderer) spriteRenderer = GetComponent<engine::Renderer>();
}

void Spaceworm::IgnoreOwnCollisions(engine::SceneObject& piece) {
  // The links overlap when the worm coils; its parts are one creature and never hurt each other.
  auto* own = piece.GetComponent<engine::Collider2D>();
  if (!own) return;
  // Called after the piece has joined the list, so each new piece is paired with the head and with
  // all earlier ones. By the end every pair in the chain has been covered.
  if (auto* head = GetComponent<engine::Collider2D>()) engine::Physics2D::IgnoreCollision(*own, *head);
  for (const engine::Ref<SpacewormBody>& other : snakeBodyObjs)
    if (other && &other->sceneObject() != &piece)
      if (auto* c = other->GetComponent<engine::Collider2D>()) engine::Physics2D::IgnoreCollision(*own, *c);
}

// --- the physics step ----------------------------------------------------------------------

void Spaceworm::FixedUpdate() {
  if (destroyed) return;
  const float dt = engine::Time::deltaTime();
  if (IsSteered()) {
    // MoveWorm goes first because it stores `movement`, which RotateWorm reads. The body comes
    // after both, so it follows the newest heading.
    MoveWorm();
    RotateWorm();
    if (bodyObjCreated) MoveBody();
    if (engine::Input::GetKey(engine::KeyCode::Space) || WeaponController::_joystickIsDown)
      BiteAttack();
    else if (animator)
      animator->SetBool("Bite", false);
  }
  // The chewing fades out even when the player has moved on to another weapon.
  if (chewing) {
    releaseSound -= dt;
    // A bite into a planet sets the timer to 0.5. The volume therefore starts near 1, is 0.5 when
    // 0.25 seconds are left, and the source is given back at zero.
    chewing->volume = std::max(releaseSound * 2.0f, 0.0f);
    if (releaseSound <= 0.0f) ReleaseChewing();
  }
}

void Spaceworm::MoveWorm() {
  movement = glm::length(MoveAmount());
  engine::Rigidbody2D* rb = BodyOf(sceneObject());
  if (!rb) return;
  const glm::vec2 target = Flat(transform().right()) * movement * Data().Speed * 0.5f;
  const float f = std::clamp(engine::Time::deltaTime(), 0.0f, 1.0f);
  // Closes only a part of the gap to the target each step, 2 percent at a step of 0.02 seconds, so
  // the worm gathers and loses speed slowly.
  rb->SetVelocity(rb->velocity() + (target - rb->velocity()) * f);
}

void Spaceworm::RotateWorm() {
  if (engine::Rigidbody2D* rb = BodyOf(sceneObject())) {
    const float f = std::clamp(engine::Time::deltaTime() * 5.0f, 0.0f, 1.0f);
    // Spin left over from collisions dies away at about 10 percent per 0.02 second step, even with
    // the stick at rest, so it does not fight the steering.
    rb->SetAngularVelocity(rb->angularVelocity() * (1.0f - f));
  }
  const glm::vec2 m = MoveAmount();
  if (movement <= 0.0f || m == glm::vec2(0.0f)) return;
  const glm::quat heading = glm::angleAxis(std::atan2(m.y, m.x), glm::vec3(0.0f, 0.0f, 1.0f));
  // A harder push turns faster: at stick length 2 and a 0.02 second step, the head covers 2
  // percent of the remaining turn. Clamping to 1 keeps a long step from overshooting.
  const float f = std::clamp(engine::Time::deltaTime() * movement * 0.5f, 0.0f, 1.0f);
  transform().SetRotation(glm::slerp(transform().rotation(), heading, f));
}

// Goes from head to tail, each piece chasing the one before it. A gap up to kRestLength gives k =
// 0 and stops the piece; beyond that, the speed grows with the stretch until the link tears at
// kTearStretch. Both cuts shorten the list being walked, so the method returns straight after
// them.
void Spaceworm::MoveBody() {
  for (size_t i = 0; i < snakeBodyObjs.size(); ++i) {
    SpacewormBody* piece = snakeBodyObjs[i].get();
    if (!piece || piece->destroyed) {
      // A piece shot out of the chain: what was behind it no longer follows.
      DetachPieces(static_cast<int>(i));
      snakeBodyObjs.resize(i);
      return;
    }
    glm::vec3 leader;
    if (i == 0)
      leader = bodyAnchor ? bodyAnchor->transform().position() : transform().position();
    else
      leader = snakeBodyObjs[i - 1]->transform().position();
    const glm::vec2 delta = Flat(leader - piece->transform().position());
    const float distance = glm::length(delta);
    const float k = std::clamp(distance - kRestLength, 0.0f, kTearStretch);
    if (k >= kTearStretch) {
      // The stretched link itself tears: this piece goes with the tail behind it.
      DetachPieces(static_cast<int>(i) - 1);
      return;
    }
    // Two objects on the same spot have no direction between them, so the piece keeps its own
    // heading instead of dividing by zero.
    SetBodyVelocity(*piece, distance > 0.0f ? delta / distance : Flat(piece->transform().right()), k * 4.0f);
  }
}

void Spaceworm::SetBodyVelocity(SpacewormBody& spacewormBody, glm::vec2 direction, float dist) {
  engine::Rigidbody2D* rb = spacewormBody.rb.get();
  if (!rb) return;
  const float len = glm::length(direction);
  const glm::vec2 d = len > 0.0f ? direction / len : glm::vec2(0.0f);
  const glm::vec2 f = Flat(spacewormBody.transform().right());
  // The last factor is the sine of the angle from the piece's heading to its leader: zero when
  // aligned, positive when the leader is to the left. Half of the old spin is dropped each call,
  // which keeps the correction from building up.
  rb->SetAngularVelocity(rb->angularVelocity() * 0.5f + 1000.0f * (f.x * d.y - f.y * d.x));
  // Pieces move along their own heading, not straight at the leader, so they follow in curves. A
  // stretch of 0.5 arrives as dist 2 and gives 4 units a second at a 0.02 second step.
  rb->SetVelocity(f * engine::Time::deltaTime() * dist * 100.0f);
}

// Removes every piece after `index` and leaves the rest. Working from the end keeps the lower
// indices valid while entries are erased. Pieces already dead are dropped without a hinge, and the
// next live one is joined to the last live one behind it.
void Spaceworm::DetachPieces(int index) {
  // Walk from the tail towards the cut: each piece leaves the chain, hinged to the one that
  // left before it, so the cut-off part stays a chain of its own.
  SpacewormBody* behind = nullptr;
  for (int j = static_cast<int>(snakeBodyObjs.size()) - 1; j > index; --j) {
    SpacewormBody* piece = snakeBodyObjs[static_cast<size_t>(j)].get();
    if (piece && !piece->destroyed) {
      if (behind && behind->rb) {
        auto* hinge = piece->sceneObject().AddComponent<engine::HingeJoint2D>();
        // Half an offset behind the piece's centre, on the side facing the one it pulls.
        hinge->SetAnchor({-offset * 0.5f, 0.0f});
        hinge->SetConnectedBody(behind->rb.get());
      }
      behind = piece;
    }
    snakeBodyObjs.erase(snakeBodyObjs.begin() + j);
  }
}

int Spaceworm::AttachedPieces() const {
  int n = 0;
  for (const engine::Ref<SpacewormBody>& p : snakeBodyObjs)
    if (p && !p->destroyed) ++n;
  return n;
}

// --- biting --------------------------------------------------------------------------------

void Spaceworm::BiteAttack() {
  if (animator) animator->SetBool("Bite", true);
  BiteDamage();
}

void Spaceworm::BiteDamage() {
  if (damageWait > 0.0f) {
    // The wait runs down only here, so it stands still while nobody bites. With 0.05 left and
    // steps of 0.02, three calls go by and the fourth bites.
    damageWait -= engine::Time::deltaTime();
    return;
  }
  damageWait = kBiteInterval;
  ++bites;
  WeaponWorld& world = WeaponWorld::Get();
  const glm::vec3 at = bitePoint ? bitePoint->transform().position() : transform().position();
  auto& found = Utilities::PhysicsPool::colliders2D;
  // Halved, so Radius acts as the width of the bite: 6 searches a circle of radius 3.
  const int n = world.OverlapCircle(Flat(at), 0.5f * Data().Radius, damageColliders, found, &sceneObject());
  size_t count = 0;
  for (int i = 0; i < n && count < g_bitten.size(); ++i) {
    engine::Collider2D* c = found[static_cast<size_t>(i)];
    if (!c) continue;
    engine::SceneObject* o = &c->sceneObject();
    // An object with several colliders is bitten once.
    bool seen = false;
    for (size_t k = 0; k < count && !seen; ++k) seen = g_bitten[k].get() == o;
    if (!seen) g_bitten[count++] = o;
  }
  bool bitPlanet = false;
  for (size_t k = 0; k < count; ++k) {
    engine::SceneObject* o = g_bitten[k].get();
    // Cleared before the hit, so the list keeps no hold on objects between bites. An earlier hit
    // in the same bite may have doomed this object, hence the check below.
    g_bitten[k].Reset();
    if (!o || o->pendingDestroy()) continue;
    if (world.IsVoxelChunk(*o)) {
      ImpactVoxelObject(*o, at, true);
      bitPlanet = true;
    } else if (CollisionController* cc = CollisionController::instance()) {
      cc->CheckCollisionObject(*o, at, Data().Intensity);
    }
  }
  // Only planet bites feed the chewing sound and the particles; biting other objects does damage
  // alone.
  if (!bitPlanet) return;
  ++planetBites;
  // The source is captured once and kept across bites. Each further planet bite just refills the
  // fade timer, so the sound runs on without restarting.
  if (!chewing && !bite.empty() && Audio::AudioController::instanceExists())
    chewing = Audio::AudioController::instance()->CaptureAudioSource(sceneObject(), bite);
  releaseSound = 0.5f;
  if (particles) particles->Play();
}

void Spaceworm::ReleaseChewing() {
  if (chewing && Audio::AudioController::instanceExists()) Audio::AudioController::instance()->ReleaseAudioSource(chewing);
  chewing.Reset();
}

// --- damage --------------------------------------------------------------------------------

void Spaceworm::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.collider || destroyed) return;
  engine::SceneObject& other = collision.collider->sceneObject();
  if (WeaponWorld::Get().IsVoxelChunk(other)) ImpactVoxelObject(other, transform().position(), true);
  const Weapon* w = Weapon::Get(&other);
  const float damage = w && w->data ? w->data->Intensity
                                    : std::max(glm::length(collision.relativeVelocity) - kCollisionThreshold, 0.0f);
  BodyPartHit(damage);
}

void Spaceworm::BodyPartHit(float damage) {
  if (destroyed) return;
  // The worm dies below zero, so a hit that leaves exactly 0 HP does not kill it.
  HP -= damage;
  damageTint += SpacewormDamageTint(damage, defaultHP);
  // Skipped for harmless hits, and when the starting health was not positive.
  if (spriteRenderer && damage != 0.0f && defaultHP > 0.0f) spriteRenderer->material()->SetFloat("_Damage", damageTint);
  if (HP < 0.0f) Destroy();
}

void Spaceworm::Destroy() {
  if (destroyed) return;
  // Set before anything else, so that hits or calls arriving while the pieces are being destroyed
  // stop at the guards.
  destroyed = true;
  const glm::vec3 p = transform().position();
  if (destroyEffect) engine::Instantiate(*destroyEffect, p, transform().rotation());
  if (!explodeSound.empty()) PlaySound(explodeSound, p);
  for (const engine::Ref<SpacewormBody>& piece : snakeBodyObjs)
    if (piece) piece->Destroy();
  engine::Destroy(&sceneObject());
  // Comes last because it empties the piece list, which the loop above still needs.
  OnExitWeapon();
}

// Sends the live pieces into the gate and hides the head while any of them is still active. The
// weapon ends only in a call that finds none left outside, which for a worm with no pieces is the
// first. Calling it again does not send a piece twice, since one that has a gate is passed over.
void Spaceworm::EnterGate(engine::SceneObject& gate) {
  if (exited_) return;
  bool anyOut = false;
  for (const engine::Ref<SpacewormBody>& piece : snakeBodyObjs) {
    if (!piece || piece->destroyed) continue;
    if (!piece->gateToEnter) piece->CrawlInto(gate);
    if (piece->sceneObject().activeSelf()) anyOut = true;
  }
  if (anyOut)
    sceneObject().SetActive(false);
  else
    OnExitWeapon();
}

void Spaceworm::OnExitWeapon() {
  if (exited_) return;
  exited_ = true;
  // Gives the audio source back before the base class ends the weapon, so it is not left captured.
  ReleaseChewing();
  for (const engine::Ref<SpacewormBody>& piece : snakeBodyObjs)
    if (piece) engine::Destroy(&piece->sceneObject());
  snakeBodyObjs.clear();
  Weapon::OnExitWeapon();
}

// Does not look at `exited_`, because the scene can remove the worm without a normal exit. After
// OnExitWeapon the list is empty and the sound released, so these steps find nothing to do.
void Spaceworm::OnDestroy() {
  // Removed with the scene: the chain goes with its head.
  for (const engine::Ref<SpacewormBody>& piece : snakeBodyObjs)
    if (piece) engine::Destroy(&piece->sceneObject());
  snakeBodyObjs.clear();
  ReleaseChewing();
  Weapon::OnDestroy();
}

// Passes damage on to the worm on the same object; the hit point is not used.
void SpacewormHead::BodyPartHit(glm::vec3, float damage) {
  if (auto* worm = GetComponent<Spaceworm>()) worm->BodyPartHit(damage);
}

}  // namespace Quillon::Weapons
