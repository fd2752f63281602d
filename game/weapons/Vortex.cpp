/*
 * Runs a stationary weapon through placement, a firing phase, a quiet phase and its removal.
 * Update counts aliveTime down and picks the phase from it, while wait spaces the bolts. Each bolt
 * is a pooled beam made a child of the vortex, which is how OnExitWeapon finds those still out.
 * The borrowed hum source has to go back to the audio controller however the vortex ends, so exit,
 * disable and destroy all release it.
 */
#include "game/weapons/Vortex.h"

#include <algorithm>

#include "game/audio/AudioController.h"
#include "game/foundation/PhysicsPool.h"
#include "game/foundation/Poolable.h"
#include "game/weapons/BeamWeapon.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

using Audio::AudioController;

void Vortex::OnInitialiseWeapon(const RaycastHit& hit) {
  const glm::vec3 p(hit.point.x, hit.point.y, -1.0f);
  transform().SetPosition(p);
  isActive = true;
  // Placed inside a planet it first blows a hole to sit in.
  if (InVoxelVolume(p)) {
    if (Data().ImpactEffect)
      if (engine::SceneObject* fx = Poolable::TryGetPoolable(*Data().ImpactEffect)) fx->transform().SetPosition(p);
    if (!Data().impactedAudio.empty()) PlaySound(Data().impactedAudio, p);
    VoxelExplode(glm::vec2(p), true);
  }
  if (AudioController::instanceExists() && !Data().instantiatedAudio.empty()) {
    // Gives back a source still held from an earlier call before its reference is overwritten.
    ReleaseLoop();
    loopSource = AudioController::instance()->CaptureAudioSource(sceneObject(), Data().instantiatedAudio);
    // Starts silent; Update raises the volume by one per second, so the hum is full after about a
    // second.
    if (engine::AudioSource* s = loopSource.get()) s->volume = 0.0f;
  }
}

void Vortex::Update() {
  Weapon::Update();
  if (ended_) return;
  if (aliveTime < 0.0f) {
    OnExitWeapon();
    return;
  }
  const float dt = engine::Time::deltaTime();
  aliveTime -= dt;
  engine::AudioSource* s = loopSource.get();
  // The last seconds are quiet whether or not a source could be had for the hum.
  if (aliveTime < stopTime) {
    if (s) s->volume = std::max(s->volume - dt, 0.0f);
    return;
  }
  if (s) s->volume = std::min(s->volume + dt, 1.0f);
  wait -= dt;
  if (wait < 0.0f) {
    FireTesla();
    // Set afresh rather than added to, so a long frame fires one bolt and does not catch up on
    // missed ones.
    wait = engine::Random::Range(kMinBoltWait, kMaxBoltWait);
  }
}

void Vortex::SetTarget() {
  WeaponWorld& world = WeaponWorld::Get();
  auto& found = Utilities::PhysicsPool::colliders2D;
  const int n = world.OverlapCircle(glm::vec2(transform().position()), kTargetRange, attackLayerMask, found,
                                    &sceneObject());
  // Cleared before the early return, so a search that finds nothing leaves no old target behind.
  target.Reset();
  if (n <= 0) return;
  // Read at once: the bolt's firing runs queries of its own.
  engine::Collider2D* pick = found[static_cast<size_t>(engine::Random::Range(0, n))];
  if (pick) target = &pick->sceneObject();
}

void Vortex::FireTesla() {
  if (!beamWeapon) return;
  SetTarget();
  engine::SceneObject* boltObject = Poolable::TryGetPoolable(*beamWeapon);
  BeamWeapon* bolt = boltObject ? boltObject->GetComponent<BeamWeapon>() : nullptr;
  if (!bolt) {
    // An object without a beam still came from the pool, so it is handed back.
    if (boltObject) Poolable::TryPool(boltObject);
    return;
  }
  // Anywhere within 4.5 units of the centre, not only on the rim.
  const glm::vec2 offset = engine::Random::insideUnitCircle() * kMuzzleRadius;
  boltObject->transform().SetPosition(transform().position() + glm::vec3(offset, 0.0f));
  // Without a target the bolt takes a random direction. These fields are set before Fire because a
  // pooled bolt may have flown for another firer.
  bolt->randomDir = !target;
  bolt->TargetT = target;
  bolt->weaponFaction = -1;
  bolt->firedBy = &sceneObject();
  bolt->firedByShield.Reset();
  boltObject->transform().SetParent(&transform(), true);
  bolt->Fire();
  ++boltsFired_;
  // The bolt's own sound name only decides whether there is a sound; the clip comes from
  // shotAudio.
  if (bolt->data && !bolt->data->instantiatedAudio.empty() && !shotAudio.empty()) {
    const int pick = engine::Random::Range(0, static_cast<int>(shotAudio.size()));
    PlaySound(shotAudio[static_cast<size_t>(pick)], boltObject->transform().position());
  }
}

void Vortex::ReleaseLoop() {
  if (!loopSource) return;
  if (AudioController::instanceExists()) AudioController::instance()->ReleaseAudioSource(loopSource);
  // Dropping the reference makes further calls do nothing, so the exit and the disable or destroy
  // that follows can each call this.
  loopSource.Reset();
}

void Vortex::OnExitWeapon() {
  if (ended_) return;
  ended_ = true;
  isActive = false;
  ReleaseLoop();
  // Bolts still out are pool elements: they go back rather than die with their firer. Backwards,
  // since each one leaves the list of children as it goes.
  for (size_t i = transform().childCount(); i-- > 0;) {
    // Ending one bolt may take more than one child away, so the index is checked again.
    if (i >= transform().childCount()) continue;
    if (auto* bolt = transform().GetChild(i)->sceneObject().GetComponent<BeamWeapon>()) bolt->OnExitWeapon();
  }
  // Skips Weapon::OnExitWeapon and with it the impact sound, which the vortex plays when placed
  // inside a planet.
  RemoveWeapon();
}

void Vortex::OnDisable() {
  ReleaseLoop();
  Weapon::OnDisable();
}

void Vortex::OnDestroy() {
  ReleaseLoop();
  Weapon::OnDestroy();
}

}  // namespace Quillon::Weapons
