#include "game/weapons/Energy_Orb.h"

#include "engine/physics/Collider2D.h"
#include "game/foundation/PlayArea.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

void Energy_Orb::OnInitialiseWeapon(const RaycastHit& hit) {
  isActive = false;
  Target = glm::vec2(hit.point);
  if (aim.provided) transform().SetPosition(glm::vec3(GetAimPosition(), 0.0f));
}

void Energy_Orb::OnUseWeapon() {
  AimRotateMove();
  transform().SetPosition(MoveOutsideObstacle(transform().position(), 2.0f));
  if (!Data().instantiatedAudio.empty()) PlaySound(Data().instantiatedAudio, transform().position());
}

void Energy_Orb::StartRemoval() {
  if (removalStarted_ || hasEnded()) return;
  removalStarted_ = true;
  StartRoutine(TimedRemoval());
}

void Energy_Orb::OnTriggerEnter2D(engine::Collider2D& other) {
  if (hasEnded()) return;
  WeaponWorld& world = WeaponWorld::Get();
  engine::SceneObject& o = other.sceneObject();
  if (!isActive) {
    if (world.IsVoxelChunk(o)) isActive = true;
    return;
  }
  if (world.IsBorder(o)) {
    StartRemoval();
  } else if (IsShip(o)) {
    ImpactShip(o, glm::vec2(transform().position()));
    DisableShip(o);
    SpawnEffect(Data().ImpactEffect, transform().position());
  } else if (Weapon* w = Weapon::Get(&o); w && w != this) {
    w->OnExitWeapon();
    SpawnEffect(Data().ImpactEffect, transform().position());
  }
}

void Energy_Orb::OnTriggerExit2D(engine::Collider2D& other) {
  // Leaving the border's ring from outside: the orb has crossed into the play area.
  if (!isActive && !hasEnded() && WeaponWorld::Get().IsBorder(other.sceneObject())) isActive = true;
}

void Energy_Orb::OnTriggerStay2D(engine::Collider2D& other) {
  if (!isActive || hasEnded()) return;
  WeaponWorld& world = WeaponWorld::Get();
  const glm::vec3 p = transform().position();
  // One effect per tenth of a second is enough to see; the tunnel is carved every step.
  const float now = engine::Time::time();
  const bool effect = lastCarveEffect_ < 0.0f || now - lastCarveEffect_ >= kCarveEffectInterval;
  engine::SceneObject& o = other.sceneObject();
  bool carved = false;
  if (world.IsVoxelChunk(o)) {
    ImpactVoxelObject(o, p, effect);
    carved = true;
  } else if (InVoxelDetermined && voxelVolume) {
    ImpactVoxelObject(*voxelVolume, p, effect);
    carved = true;
  } else if (InVoxelVolume(p)) {
    ImpactVoxelObject(*voxelVolume, p, effect);
    InVoxelDetermined = true;
    carved = true;
  }
  if (carved && effect) lastCarveEffect_ = now;
  if (carved) stayCarved_ = true;
}

// A planet's chunk colliders run along its surface, so deep inside it the orb overlaps none and
// no contact carves: while the planet encloses the orb on all four sides it carves on.
void Energy_Orb::FixedUpdate() {
  if (!isActive || hasEnded()) return;
  if (stayCarved_) {
    stayCarved_ = false;
    return;
  }
  const glm::vec3 p = transform().position();
  if (CheckRaycastUp(p) && CheckRaycastDown(p) && CheckRaycastRight(p) && CheckRaycastLeft(p)) {
    const float now = engine::Time::time();
    const bool effect = lastCarveEffect_ < 0.0f || now - lastCarveEffect_ >= kCarveEffectInterval;
    ImpactVoxelObject(*voxelVolume, p, effect);
    if (effect) lastCarveEffect_ = now;
    InVoxelDetermined = true;
  } else {
    voxelVolume.Reset();
    InVoxelDetermined = false;
  }
}

void Energy_Orb::Update() {
  Weapon::Update();
  if (hasEnded()) return;
  const glm::vec2 p(transform().position());
  const float edge = PlayArea::kRadius * WeaponWorld::Get().BorderScale();
  // Without a border in the scene, crossing the play area's circle does what its triggers do.
  if (!isActive) {
    if (glm::length(p) < edge) isActive = true;
    return;
  }
  liveTime_ += engine::Time::deltaTime();
  if (glm::length(p) > edge || liveTime_ > kMaxLiveSeconds) StartRemoval();
}

}  // namespace Quillon::Weapons
