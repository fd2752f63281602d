#include "game/weapons/Blackhole.h"

#include <algorithm>

#include "game/foundation/DamageReceivers.h"
#include "game/foundation/Layers.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

void Blackhole::OnInitialiseWeapon(const RaycastHit& hit) {
  transform().SetPosition(glm::vec3(hit.point.x, hit.point.y, -1.0f));
  if (!Data().instantiatedAudio.empty()) PlaySound(Data().instantiatedAudio, transform().position());
}

void Blackhole::OnUseWeapon() {
  isActive = true;
  StartRoutine(BlackholeEffect());
}

engine::Routine Blackhole::BlackholeEffect() {
  float timeToPull = Data().Duration;
  while (timeToPull > 0.0f) {
    co_await forSeconds;
    PullObjectsTowardsBlackhole();
    timeToPull -= kPullInterval;
  }
  co_await oneSecond;
  OnExitWeapon();
}

// An antimatter blast or another weapon may end the hole before its own routine does.
void Blackhole::OnExitWeapon() {
  if (ended_) return;
  ended_ = true;
  Weapon::OnExitWeapon();
}

void Blackhole::Update() {
  const float dt = engine::Time::deltaTime();
  length += dt;
  if (length < 1.0f) vortexSize += (1.0f - vortexSize) * std::clamp(dt, 0.0f, 1.0f);
  if (length > 6.0f) vortexSize = std::clamp(vortexSize - dt, 0.0f, 1.0f);
  if (engine::SceneObject* swirl = vortexEffect.get())
    swirl->transform().SetLocalScale(glm::vec3(kSwirlScale * vortexSize));
}

float Blackhole::FallOff(float d, float reach) {
  // Past the edge the plain formula goes negative and would heal what it reaches.
  if (!(reach > 0.0f)) return 0.0f;
  return std::clamp(1.0f - d / reach, 0.0f, 1.0f);
}

void Blackhole::PullObjectsTowardsBlackhole() {
  ++pullSteps_;
  WeaponWorld& world = WeaponWorld::Get();
  const glm::vec2 centre(transform().position());
  const float reach = kPullReach * Data().Radius;
  auto& buffer = Utilities::PhysicsPool::colliders2D;
  const int n = world.OverlapCircle(centre, reach, layersToOverlap, buffer, &sceneObject());
  // Ending a weapon here can set off queries of its own (a mine going off), so the results are
  // copied out before anything is done to them.
  found_.CopyFrom(buffer, n);
  for (size_t i = 0; i < found_.size(); ++i) {
    engine::SceneObject* o = found_[i];
    if (!o) continue;
    const float b = FallOff(glm::length(glm::vec2(o->transform().position()) - centre), reach);
    if (o->CompareTag("Ship") || o->CompareTag("Battleship")) {
      if (auto* hull = o->GetComponent<Damage::ShipHull>())
        hull->ImpactShip(centre, (o->CompareTag("Battleship") ? kBattleshipDamage : kShipDamage) * b);
    } else if (o->CompareTag("Weapon")) {
      if (Weapon* w = Weapon::Get(o)) w->OnExitWeapon();
    } else if (o->CompareTag("MachineworldShield")) {
      if (auto* shield = o->GetComponent<Damage::PlanetaryShield>()) shield->AddImpact(centre, kPlanetaryShieldDamage * b);
    } else if (o->CompareTag("Player")) {
      if (auto* hull = o->GetComponent<Damage::ShipHull>()) hull->ImpactShip(centre, kPlayerDamage * b);
    } else if (o->layer() == Layers::Obstacle) {
      if (auto* obstacle = o->GetComponent<Damage::Obstacle>()) obstacle->DamageObject(kObstacleDamage * b);
    }
    // What the damage destroyed is not pulled any more.
    o = found_[i];
    if (!o || o->CompareTag("Energy") || !world.HasBody(*o)) continue;
    const glm::vec2 toHole = centre - world.WorldCentreOfMass(*o);
    const float d = glm::length(toHole);
    const glm::vec2 dir = d < 1e-5f ? glm::vec2(0.0f) : toHole / d;
    world.AddForce(*o, dir * blackholePullForce);
  }
  VoxelExplode(centre, false);
}

}  // namespace Quillon::Weapons
