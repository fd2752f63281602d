#include "game/weapons/Weapon.h"

#include <array>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/AudioController.h"
#include "game/foundation/DamageReceivers.h"
#include "game/foundation/Poolable.h"
#include "game/foundation/PhysicsPool.h"
#include "game/voxel/CollisionController.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponPlacement.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

namespace {
uint64_t KeyOf(const engine::SceneObject& o) {
  const engine::ObjectId id = o.id();
  return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}
const WeaponData kDefaultData;
}  // namespace

std::unordered_map<uint64_t, engine::Ref<Weapon>>& Weapon::Registry() {
  static std::unordered_map<uint64_t, engine::Ref<Weapon>> registry;
  return registry;
}

Weapon* Weapon::Get(const engine::SceneObject* object) {
  if (!object) return nullptr;
  auto& reg = Registry();
  auto it = reg.find(KeyOf(*object));
  return it == reg.end() ? nullptr : it->second.get();
}

void Weapon::DestroyWeapons() {
  auto& reg = Registry();
  // Destroying runs hooks that touch the registry, so walk a copy.
  std::vector<engine::Ref<Weapon>> copy;
  copy.reserve(reg.size());
  for (auto& [key, w] : reg) copy.push_back(w);
  for (auto& w : copy)
    if (w) {
      w->ReleaseCapturedAudio();
      engine::Destroy(&w->sceneObject());
    }
  reg.clear();
  for (auto& w : copy)
    if (w) w->registered_ = false;
}

size_t Weapon::RegisteredCount() { return Registry().size(); }

const WeaponData& Weapon::Data() const { return data ? *data : kDefaultData; }

void Weapon::SetParent(engine::SceneObject* ship) { parentShip = ship; }

void Weapon::Awake() {
  waitForSeconds = engine::WaitForSeconds{timeToWaitForRemoval};
  // A weapon made right after an aim drag carries that drag.
  if (WeaponController::instanceExists()) aim = WeaponController::instance()->aim;
  Registry()[KeyOf(sceneObject())] = this;
  registered_ = true;
}

// A pool hands the same instance out again: each flight starts un-ended.
void Weapon::OnEnable() { ended_ = false; }

void Weapon::OnDisable() { ReleaseCapturedAudio(); }

void Weapon::OnDestroy() {
  ReleaseCapturedAudio();
  if (registered_) {
    auto& reg = Registry();
    auto it = reg.find(KeyOf(sceneObject()));
    if (it != reg.end() && it->second.get() == this) reg.erase(it);
    registered_ = false;
  }
}

void Weapon::OnExitWeapon() {
  // A hold-to-fire weapon of the player ends at every release and is used again; every other
  // weapon, and any weapon out of a pool, ends once.
  const bool reusedByHolding = type == WeaponType::HOLD_TO_FIRE && !CameFromPool();
  if (!reusedByHolding) {
    if (ended_) return;
    ended_ = true;
  }
  isActive = false;
  randomDir = false;
  // A weapon that ends gives its looping sound back, a held one at every release.
  ReleaseCapturedAudio();
  if (!Data().impactedAudio.empty()) PlaySound(Data().impactedAudio, transform().position());
  if (ReturnToPool()) return;
  // A hold-to-fire weapon stays in the scene to be reused by the next hold; the controller
  // only hears that the hold has ended.
  if (type != WeaponType::HOLD_TO_FIRE)
    RemoveWeapon();
  else
    WeaponController::RemoveWeapon(this);
}

bool Weapon::CameFromPool() const {
  const Poolable* p = GetComponent<Poolable>();
  return p && p->pool;
}

bool Weapon::ReturnToPool() {
  Poolable* p = GetComponent<Poolable>();
  if (!p || !p->pool) return false;
  ended_ = true;
  ReleaseCapturedAudio();
  // Whoever fired it may be gone by the next flight, and a parent would take it along.
  firedBy.Reset();
  firedByShield.Reset();
  parentShip.Reset();
  parentWeapon.Reset();
  TargetT.Reset();
  InVoxelDetermined = false;
  voxelVolume.Reset();
  if (auto* rb = GetComponent<engine::Rigidbody2D>()) {
    rb->SetVelocity(glm::vec2(0.0f));
    rb->SetAngularVelocity(0.0f);
  }
  p->Repool();
  return true;
}

void Weapon::Update() {
  if (indicatorIcon) indicatorIcon->transform().SetRotation(transform().rotation());
}

void Weapon::OnWeaponCollisionEnter(engine::SceneObject& other, glm::vec2 contactPoint) {
  if (WeaponWorld::Get().IsVoxelChunk(other)) ImpactVoxelObject(other, transform().position(), true);
}

void Weapon::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.collider) return;
  const glm::vec2 point = collision.contactCount() > 0 ? collision.GetContact(0).point : glm::vec2(transform().position());
  OnWeaponCollisionEnter(collision.collider->sceneObject(), point);
}

void Weapon::RemoveWeapon() {
  if (indicatorIcon) engine::Destroy(indicatorIcon.get());
  if (indicatorArrow) engine::Destroy(indicatorArrow.get());
  if (ReturnToPool()) return;
  // A lent source is a child: destroyed with the weapon it would be lost to the controller.
  if (type != WeaponType::HOLD_TO_FIRE) ReleaseCapturedAudio();
  WeaponController::RemoveWeapon(this);
}

engine::Routine Weapon::TimedRemoval() {
  co_await waitForSeconds;
  OnExitWeapon();
}

void Weapon::ReleaseCapturedAudio() {
  if (!capturedAudio) return;
  // Restored (volume, pitch, no loop, back under the controller) and free to be lent again.
  if (Audio::AudioController::instanceExists())
    Audio::AudioController::instance()->ReleaseAudioSource(capturedAudio);
  capturedAudio.Reset();
}

glm::vec2 Weapon::GetAimPosition() const {
  return AimPosition(aim.start, aim.end, aim.cameraSize);
}

void Weapon::AimRotateMove() {
  const glm::vec2 v = AimVector(glm::vec2(transform().position()), aim.end, aim.cameraSize);
  WeaponWorld::Get().SetVelocity(sceneObject(), v * Data().Speed);
  if (glm::length(v) > 0.0f) transform().SetRight(glm::vec3(v, 0.0f));
}

glm::vec3 Weapon::MoveOutsideObstacle(glm::vec3 position, float overlapSize) {
  const glm::vec3 facing = transform().right();
  ObstacleWalk walk = WalkOutOfObstacles(position, facing, 5.0f, [&](glm::vec3 p) {
    return InVoxelVolume(p) || OverlappingCollider(p, overlapSize);
  });
  if (!walk.free)
    engine::Log::Warn("MoveOutsideObstacle: '{}' found no free point after {} steps, using ({}, {})", name(),
                      walk.steps, walk.position.x, walk.position.y);
  return walk.position;
}

bool Weapon::InVoxelVolume(glm::vec3 position) {
  return InVoxelVolumeTest(position, WeaponWorld::Get().voxelMask, voxelVolume, 0.5f, false);
}

bool Weapon::CheckRaycastVoxel(glm::vec2 direction, glm::vec3 position) {
  return CheckRaycastVoxelTest(direction, position, WeaponWorld::Get().voxelMask, voxelVolume);
}

bool Weapon::OverlappingCollider(glm::vec3 position, float overlapSize) {
  WeaponWorld& world = WeaponWorld::Get();
  // The weapon's own collider is not an obstacle to itself.
  return world.OverlapCircle(glm::vec2(position), overlapSize, world.defaultQueryMask,
                             Utilities::PhysicsPool::singleCollider2D, &sceneObject()) > 0;
}

bool Weapon::CheckRaycastBorder(glm::vec2 direction) {
  WeaponWorld& world = WeaponWorld::Get();
  engine::SceneObject* hit = world.Raycast(glm::vec2(transform().position()), direction, world.borderMask);
  return hit && world.IsBorder(*hit);
}

bool Weapon::WithinBorderBounds() {
  // A play area without a border has no outside to be placed in.
  WeaponWorld& world = WeaponWorld::Get();
  if (world.borderMask == 0 || !world.HasBorder()) return true;
  return CheckRaycastUpBorder() && CheckRaycastDownBorder() && CheckRaycastRightBorder() && CheckRaycastLeftBorder();
}

void Weapon::VoxelExplode(glm::vec2 position, bool impact) {
  WeaponWorld& world = WeaponWorld::Get();
  const WeaponData& d = Data();
  const glm::vec3 at(position, 0.0f);
  auto& buffer = Utilities::PhysicsPool::colliders2D;
  // An impact tells its listeners, who may query; the loop keeps to its own copy.
  const Utilities::ColliderSnapshot<> found(buffer, world.OverlapCircle(position, d.Radius, world.voxelMask, buffer));
  if (found.size() > 0) {
    for (size_t i = 0; i < found.size(); ++i) {
      engine::Collider2D* c = found[i];
      if (c && world.IsVoxelChunk(c->sceneObject())) world.ObjectImpact(c->sceneObject(), at, d.Radius, d.Force, impact);
    }
    return;
  }
  // Deep inside a planet no chunk collider is in reach; carve the planet we are in.
  if (InVoxelDetermined && voxelVolume) {
    world.ObjectImpact(*voxelVolume, at, d.Radius, d.Force, impact);
  } else if (InVoxelVolume(at)) {
    world.ObjectImpact(*voxelVolume, at, d.Radius, d.Force, impact);
    InVoxelDetermined = true;
  }
}

void Weapon::FindImpact(engine::SceneObject& other, glm::vec2 contactPoint) {
  WeaponWorld& world = WeaponWorld::Get();
  if (other.CompareTag("Ship") || other.CompareTag("ShipShield") || other.CompareTag("Battleship")) {
    engine::SceneObject* ship = &other;
    if (other.CompareTag("ShipShield")) {
      engine::Transform* parent = other.transform().parent();
      ship = parent ? &parent->sceneObject() : nullptr;
    }
    if (ship) ImpactShip(*ship, contactPoint);
    return;
  }
  if (other.layer() == Layers::Voxel && world.IsVoxelChunk(other)) {
    ImpactVoxelObject(other, transform().position(), true);
    return;
  }
  if (other.CompareTag("Player")) ImpactShip(other, contactPoint);
}

void Weapon::ImpactVoxelObject(engine::SceneObject& voxelObject, glm::vec3 impactPosition, bool spawnImpact) {
  WeaponWorld::Get().ObjectImpact(voxelObject, impactPosition, Data().Radius, Data().Intensity, spawnImpact);
}

// Each target kind takes the weapon's own measure of damage, so these reach the receivers
// directly; everything else goes through the collision dispatch.
void Weapon::ImpactShip(engine::SceneObject& ship, glm::vec2 impactPosition) {
  if (auto* hull = ship.GetComponent<Damage::ShipHull>()) hull->ImpactShip(impactPosition, Data().Intensity);
}

void Weapon::ImpactShield(engine::SceneObject& shield, glm::vec2 impactPosition) {
  if (auto* s = shield.GetComponent<Damage::ShieldSurface>()) s->ImpactShield(glm::vec3(impactPosition, 0.0f), Data().Force);
}

void Weapon::ImpactObstacle(engine::SceneObject& obstacle) {
  if (auto* o = obstacle.GetComponent<Damage::Obstacle>()) o->DamageObject(Data().Force * 2.0f);
}

void Weapon::ImpactMachineworldShield(engine::SceneObject& shield, glm::vec2 impactPosition) {
  if (auto* s = shield.GetComponent<Damage::PlanetaryShield>()) s->AddImpact(impactPosition, Data().MachineWorldShieldIntensity);
}

void Weapon::DisableShip(engine::SceneObject& ship) {
  if (auto* hull = ship.GetComponent<Damage::ShipHull>()) hull->EMPDisableShip();
}

bool Weapon::CheckCollisionObject(engine::SceneObject& objectHit, glm::vec3 pointHit, float damageAmount) {
  CollisionController* dispatch = CollisionController::instance();
  return dispatch && dispatch->CheckCollisionObject(objectHit, pointHit, damageAmount);
}

bool Weapon::IsShip(const engine::SceneObject& object) { return object.GetComponent<Damage::ShipHull>() != nullptr; }

engine::SceneObject* Weapon::SpawnEffect(const engine::Template* effect, glm::vec3 position) {
  if (!effect) return nullptr;
  engine::SceneObject* fx = Poolable::TryGetPoolable(*effect);
  if (fx) fx->transform().SetPosition(position);
  return fx;
}

void Weapon::PlaySound(std::string_view clip, glm::vec3 position) {
  Audio::AudioController::RequestSound3D(clip, position);
}

}  // namespace Quillon::Weapons
