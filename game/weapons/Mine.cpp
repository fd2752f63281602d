/*
 * Turns a touch, or being laid inside a voxel volume, into a single explosion. Both ways lead to
 * OnExitWeapon, which carves the voxels, then has Explode damage and push what is near and EMP
 * stop the ships. Placement clears the destroyed flag and the first explosion sets it.
 */
#include "game/weapons/Mine.h"

#include "game/foundation/PhysicsPool.h"
#include "game/foundation/Ratio.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

using Utilities::BlastFalloff;
using Utilities::ColliderSnapshot;
using Utilities::PhysicsPool;

void Mine::OnInitialiseWeapon(const RaycastHit& hit) {
  transform().SetEulerAngles(glm::vec3(0.0f, 0.0f, static_cast<float>(engine::Random::Range(0, 360))));
  transform().SetPosition(glm::vec3(hit.point.x, hit.point.y, -1.0f));
  destroyed = false;
}

void Mine::OnUseWeapon() {
  isActive = true;
  if (InVoxelVolume(transform().position())) {
    OnExitWeapon();
    return;
  }
  if (!Data().instantiatedAudio.empty()) PlaySound(Data().instantiatedAudio, transform().position());
}

void Mine::OnWeaponCollisionEnter(engine::SceneObject&, glm::vec2) { OnExitWeapon(); }

void Mine::OnExitWeapon() {
  if (destroyed) return;
  // Set before any damage is dealt, because a blast set off by this one may come back to this mine
  // and must find it spent.
  destroyed = true;
  const glm::vec3 p = transform().position();
  if (onWeaponImpactE.HasListeners()) onWeaponImpactE.Raise(p, Data().Radius * kBlastReach);
  SpawnEffect(Data().ImpactEffect, glm::vec3(p.x, p.y, 0.0f));
  VoxelExplode(glm::vec2(p), true);
  Explode();
  EMP();
  // The base exit comes last, since Explode and EMP still read this mine's position.
  Weapon::OnExitWeapon();
}

void Mine::Explode() {
  WeaponWorld& world = WeaponWorld::Get();
  const glm::vec2 p(transform().position());
  const float reach = kBlastReach * Data().Radius;
  auto& buffer = PhysicsPool::colliders2D;
  // Damage can set off another blast that refills the shared buffer; work on a copy.
  const ColliderSnapshot<> found(buffer, world.OverlapCircle(p, reach, world.defaultQueryMask, buffer, &sceneObject()));
  for (size_t i = 0; i < found.size(); ++i) {
    engine::Collider2D* c = found[i];
    if (!c) continue;
    engine::SceneObject& o = c->sceneObject();
    const float d = glm::distance(p, glm::vec2(o.transform().position()));
    // Past the circle's edge the fall-off is 0, never a negative that would heal or pull.
    CheckCollisionObject(o, glm::vec3(p, 0.0f), BlastFalloff(d, reach) * Data().Intensity);
    // Objects without a body have taken their damage by now; only the push needs one.
    if (!world.HasBody(o)) continue;
    if (o.GetComponent<Mine>()) break;
    const glm::vec2 centre = world.WorldCentreOfMass(o);
    // The push points from the mine to the centre of mass and is scaled by that distance as well
    // as by the fall-off, so a body centred on the mine gets none.
    world.AddForce(o, (centre - p) * kPushScale * BlastFalloff(glm::distance(p, centre), reach));
  }
}

void Mine::EMP() {
  WeaponWorld& world = WeaponWorld::Get();
  auto& buffer = PhysicsPool::colliders2D;
  // With Radius 10 this scan reaches 30 units against the blast's 15, so ships too far off to be
  // damaged are still stopped.
  const ColliderSnapshot<> found(
      buffer, world.OverlapCircle(glm::vec2(transform().position()), kPulseReach * Data().Radius,
                                  world.defaultQueryMask, buffer, &sceneObject()));
  for (size_t i = 0; i < found.size(); ++i)
    if (engine::Collider2D* c = found[i]; c && IsShip(c->sceneObject())) DisableShip(c->sceneObject());
}

}  // namespace Quillon::Weapons
