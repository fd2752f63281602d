#include "game/weapons/ImpactFlash.h"

#include "game/settings/MotionPreference.h"

namespace Quillon::Weapons {

void ImpactFlash::OnEnable() {
  engine::ParticleSystem* ps = flash.get();
  if (!ps) return;
  // The system plays itself on enable; a burst not yet spawned is dropped with the clear.
  if (Core::ReducedMotion()) ps->Stop(engine::ParticleStopBehaviour::StopEmittingAndClear);
}

}  // namespace Quillon::Weapons
