/*
 * Removes an effect in one of two ways: without a Poolable, Awake starts a routine that destroys
 * it; with one, each enable sets a deadline that Update checks.
 */
#include "game/foundation/ParticleRemoval.h"

#include "game/foundation/Poolable.h"

void ParticleRemoval::Awake() {
  if (!GetComponent<Poolable>()) StartRoutine(RemoveAfterDelay());
}

void ParticleRemoval::OnEnable() {
  if (GetComponent<Poolable>()) repoolAt_ = engine::Time::timeAsDouble() + removalTime;
}

void ParticleRemoval::Update() {
  if (repoolAt_ < 0.0 || engine::Time::timeAsDouble() < repoolAt_) return;
  // Cleared first, so one enable leads to one removal.
  repoolAt_ = -1.0;
  Poolable::TryPool(&sceneObject());
}

engine::Routine ParticleRemoval::RemoveAfterDelay() {
  co_await engine::WaitForSeconds{removalTime};
  engine::Destroy(&sceneObject());
}
