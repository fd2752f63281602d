#pragma once
// What can take a hit. A component that can be damaged derives from one of these; the collision
// dispatch and the weapons look it up on the object that was hit, so the subsystem that deals
// damage never needs to know the one that takes it (ships, shields and creatures sit above the
// voxel world and the weapons).
#include <glm/glm.hpp>

#include "engine/core/Core.h"

namespace Quillon::Damage {

// An AI ship's hull, or a piloted ship or weapon that can be shot down.
class ShipHull : public engine::Behaviour {
 public:
  virtual void ImpactShip(glm::vec2 point, float force) = 0;
  virtual void EMPDisableShip() {}
};

// A ship's shield.
class ShieldSurface : public engine::Behaviour {
 public:
  virtual void ImpactShield(glm::vec3 point, float force) = 0;
  // The object whose hull the shield guards.
  virtual engine::SceneObject* shieldedShip() { return nullptr; }
};

// A part of a creature's body.
class CreatureBody : public engine::Behaviour {
 public:
  virtual void BodyPartHit(glm::vec3 point, float damage) = 0;
};

// A destroyable obstacle of the play area.
class Obstacle : public engine::Behaviour {
 public:
  virtual void DamageObject(float amount) = 0;
};

// The machine world's planetary shield.
class PlanetaryShield : public engine::Behaviour {
 public:
  virtual void AddImpact(glm::vec2 point, float intensity) = 0;
};

}  // namespace Quillon::Damage
