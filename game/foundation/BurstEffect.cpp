/*
 * Turns a BurstStyle into a configured particle system on the given object and returns it for
 * further changes. The style is read once, so later edits to it do not reach the system.
 */
#include "game/foundation/BurstEffect.h"

namespace Quillon::Utilities {

engine::ParticleSystem* AddBurst(engine::SceneObject& object, const BurstStyle& style) {
  auto* ps = object.AddComponent<engine::ParticleSystem>();
  // Any negative duration means the particle lifetime: the defaults of -1 and 0.5 give 0.5
  // seconds, while an explicit 0 is kept.
  ps->main.duration = style.duration < 0.0f ? style.lifetime : style.duration;
  ps->main.loop = false;
  ps->main.playOnAwake = style.playOnAwake;
  ps->main.startLifetime = style.lifetime;
  ps->main.startLifetimeRandomness = style.lifetimeRandomness;
  ps->main.startSpeed = style.speed;
  ps->main.startSpeedRandomness = style.speedRandomness;
  ps->main.startSize = style.size;
  ps->main.startSizeRandomness = 0.5f;
  ps->main.startColour = style.born.value_or(style.start);
  ps->main.simulationSpace = engine::ParticleSimulationSpace::World;
  if (style.maxParticles > 0) ps->main.maxParticles = style.maxParticles;
  if (style.destroyWhenDone) ps->main.stopAction = engine::ParticleStopAction::Destroy;
  // With no continuous emission, the burst at time 0 is the only source, so `count` sets how many
  // particles are asked for.
  ps->emission.rateOverTime = 0.0f;
  ps->emission.bursts = {engine::ParticleBurst{0.0f, style.count}};
  ps->shape.shape = engine::ParticleShape::Circle;
  ps->shape.radius = style.radius;
  ps->colourOverLifetime.enabled = true;
  ps->colourOverLifetime.start = style.start;
  ps->colourOverLifetime.end = style.end;
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.start = 1.0f;
  ps->sizeOverLifetime.end = style.endSize;
  ps->sortingOrder = style.sortingOrder;
  return ps;
}

}  // namespace Quillon::Utilities
