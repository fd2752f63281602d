#include "game/weapons/BeamWeapon.h"

#include <algorithm>
#include <cmath>

#include "game/foundation/Layers.h"
#include "game/foundation/Poolable.h"
#include "game/voxel/CollisionController.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::Weapons {

void BeamWeapon::Awake() {
  Weapon::Awake();
  if (!lineRenderer) lineRenderer = GetComponent<engine::LineRenderer>();
  // Read once from the template: a miss sets the end width to 0, and a pooled beam that read
  // it again at its next firing would never show a width.
  if (lineRenderer) {
    defaultWidth = lineRenderer->endWidth;
    lineRenderer->Reserve(kMaxLinePoints);
  }
}

void BeamWeapon::Fire() {
  if (randomDir)
    transform().SetEulerAngles(glm::vec3(0.0f, 0.0f, static_cast<float>(engine::Random::Range(-180, 180))));
  timeVisible = 0.0f;
  ended_ = false;
  isActive = true;
  if (lineRenderer) {
    lineRenderer->endWidth = defaultWidth;
    lineRenderer->SetPositionCount(0);
  }
}

void BeamWeapon::Update() {
  Weapon::Update();
  if (ended_) return;
  if (timeVisible > visibleTime) {
    OnExitWeapon();
    return;
  }
  ActivateBeam();
  timeVisible += engine::Time::deltaTime();
}

void BeamWeapon::HideParentRaycast() {
  engine::SceneObject* firer = firedBy.get();
  engine::SceneObject* shield = firedByShield.get();
  // Saved here and put back by ShowParentRaycast in the same call: a firer may change layer
  // between two frames, and many firers (the vortex, a turret) have no shield at all.
  if (firer) {
    parentLayer = firer->layer();
    firer->SetLayer(Layers::IgnoreRaycast);
  }
  if (shield) {
    shieldLayer = shield->layer();
    shield->SetLayer(Layers::IgnoreRaycast);
  }
  hidden_ = true;
}

void BeamWeapon::ShowParentRaycast() {
  if (!hidden_) return;
  hidden_ = false;
  if (engine::SceneObject* firer = firedBy.get()) firer->SetLayer(parentLayer);
  if (engine::SceneObject* shield = firedByShield.get()) shield->SetLayer(shieldLayer);
}

void BeamWeapon::ActivateBeam() {
  if (!firedBy) {
    OnExitWeapon();
    return;
  }
  const glm::vec3 p3 = transform().position();
  const glm::vec2 p(p3);
  if (engine::SceneObject* target = TargetT.get()) {
    const glm::vec2 to = glm::vec2(target->transform().position()) - p;
    if (glm::length(to) > 0.0f) transform().SetRight(glm::vec3(to, 0.0f));
  }
  const glm::vec2 facing(transform().right());
  const CollisionController* dispatch = CollisionController::instance();
  // Without a dispatch in the scene nothing could take the hit but the planets.
  const uint32_t mask = dispatch ? dispatch->weaponTarget : WeaponWorld::Get().voxelMask;

  HideParentRaycast();
  glm::vec2 point(0.0f);
  engine::SceneObject* hit = WeaponWorld::Get().RaycastPoint(p, facing, kRayLength, mask, point);
  ShowParentRaycast();

  if (hit) {
    DrawLine(point, true);
    DamageTarget(*hit, point);
  } else {
    DrawLine(p + facing * kMissLength, false);
  }
}

int BeamWeapon::LinePointCount(float halfLength) {
  if (!(halfLength > 0.0f)) return 2;
  const float n = std::trunc(std::min(halfLength, static_cast<float>(kMaxLinePoints)));
  return std::clamp(static_cast<int>(n), 2, kMaxLinePoints);
}

void BeamWeapon::DrawLine(glm::vec2 end, bool hit) {
  engine::LineRenderer* line = lineRenderer.get();
  if (!line) return;
  const glm::vec3 start = transform().position();
  const glm::vec2 from = firedBy ? glm::vec2(firedBy->transform().position()) : glm::vec2(start);
  int count = 2;
  float b = 0.0f;
  if (distortion > 0.0f) {
    b = glm::length(end - from) * 0.5f;
    count = LinePointCount(b);
    b = std::min(b, static_cast<float>(kMaxLinePoints));
  }
  line->SetPositionCount(count);
  line->SetPosition(0, start);
  for (int k = 1; k < count - 1; ++k) {
    const float f = static_cast<float>(k) / b;
    const glm::vec2 q = from + (end - from) * f + engine::Random::insideUnitCircle() * distortion;
    line->SetPosition(k, glm::vec3(q, 0.0f));
  }
  line->SetPosition(count - 1, glm::vec3(end, 0.0f));
  // A beam that meets nothing tapers off into space.
  line->endWidth = hit ? defaultWidth : 0.0f;
}

void BeamWeapon::DamageTarget(engine::SceneObject& objectHit, glm::vec2 pointHit) {
  if (CollisionController* dispatch = CollisionController::instance())
    dispatch->CheckCollisionObject(objectHit, glm::vec3(pointHit, 0.0f), Data().Intensity * engine::Time::deltaTime());
}

void BeamWeapon::OnExitWeapon() {
  // Past its visible time a beam would end again every frame; it ends once per firing.
  if (ended_) return;
  ended_ = true;
  isActive = false;
  randomDir = false;
  ShowParentRaycast();
  if (lineRenderer) lineRenderer->SetPositionCount(0);
  if (!Data().impactedAudio.empty()) PlaySound(Data().impactedAudio, transform().position());
  TargetT.Reset();
  firedBy.Reset();
  firedByShield.Reset();
  // A beam from a pool goes back to it, out from under its firer; any other ends as weapons do.
  Poolable* poolable = GetComponent<Poolable>();
  if (poolable && poolable->pool) {
    Poolable::TryPool(&sceneObject());
    return;
  }
  RemoveWeapon();
}

}  // namespace Quillon::Weapons
