/*
 * Spends a pod on one volley of missiles. OnUseWeapon lets FireRings serve ships, then the other
 * target layers, and fires the remainder without a target. All three passes share missilesFired,
 * which caps the volley at missilesToSpawn, and a count left unchanged by SpawnMissile tells them
 * to stop.
 */
#include "game/weapons/MissileCluster.h"

#include "game/foundation/Poolable.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

void MissileCluster::OnInitialiseWeapon(const RaycastHit& hit) {
  transform().SetPosition(glm::vec3(hit.point.x, hit.point.y, -1.0f));
  missilesFired = 0;
}

void MissileCluster::OnUseWeapon() {
  isActive = true;
  const glm::vec3 p = transform().position();
  if (InVoxelVolume(p)) {
    VoxelExplode(glm::vec2(p), true);
    // The burst sounds like the pod's end, not its launch.
    if (!Data().impactedAudio.empty()) PlaySound(Data().impactedAudio, p);
    if (explodeEffect) engine::Instantiate(*explodeEffect, p, transform().rotation());
    OnExitWeapon();
    return;
  }
  FireRings(shipTargets, true);
  FireRings(targetLayers, false);
  while (missilesFired < missilesToSpawn) {
    const int before = missilesFired;
    SpawnMissile(nullptr);
    if (missilesFired == before) break;  // no missile could be had
  }
  if (!Data().instantiatedAudio.empty()) PlaySound(Data().instantiatedAudio, p);
  RemoveWeapon();
}

void MissileCluster::FireRings(uint32_t layers, bool shipsOnly) {
  WeaponWorld& world = WeaponWorld::Get();
  const glm::vec2 p(transform().position());
  // Each circle includes the smaller ones, so near targets are found again. A ship with one
  // collider 120 units away is met in the rings of 150 and 200 and draws two missiles.
  for (float r : kRings) {
    if (missilesFired >= missilesToSpawn) return;
    const int n = world.OverlapCircle(p, r, layers, scanColliders, &sceneObject());
    for (int i = 0; i < n && missilesFired < missilesToSpawn; ++i) {
      engine::Collider2D* c = scanColliders[static_cast<size_t>(i)];
      if (!c || !c->IsAlive()) continue;
      if (shipsOnly && !IsShip(c->sceneObject())) continue;
      const int before = missilesFired;
      SpawnMissile(&c->sceneObject());
      if (missilesFired == before) return;
    }
  }
}

void MissileCluster::SpawnMissile(engine::SceneObject* target) {
  if (!missile) return;
  engine::SceneObject* o = Poolable::TryGetPoolable(*missile);
  Weapon* w = o ? o->GetComponent<Weapon>() : nullptr;
  if (!w) return;
  o->transform().SetPosition(transform().position());
  w->weaponFaction = -1;
  // The target must be set before Fire, where a Homing_Missile looks up its target's body.
  w->TargetT = target;
  w->randomDir = true;
  w->Fire();
  // Moved out only after Fire, because Fire picks the random heading that this offset follows.
  o->transform().SetPosition(o->transform().position() + o->transform().right() * kReleaseOffset);
  ++missilesFired;
}

}  // namespace Quillon::Weapons
