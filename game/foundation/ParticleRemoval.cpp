#include "game/foundation/ParticleRemoval.h"

void ParticleRemoval::Awake() { StartRoutine(RemoveAfterDelay()); }

engine::Routine ParticleRemoval::RemoveAfterDelay() {
  co_await engine::WaitForSeconds{removalTime};
  engine::Destroy(&sceneObject());
}
