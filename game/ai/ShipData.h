#pragma once
// What one kind of AI ship looks like and how it is tuned. A ship template is generic: at each
// spawn the ship dresses itself from one of these, drawn from its faction. Read-only once
// loaded and shared by pointer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Template.h"
#include "engine/render/Colour.h"

namespace engine {
struct Sprite;
class Mesh;
}  // namespace engine

struct ShipClass;

namespace Quillon::Weapons {
struct WeaponTemplate;
}

namespace Quillon::AI {

// Where a turret sits on the hull; the primary one answers the player's fire control.
struct TurretMount {
  glm::vec2 position{0.0f};
  bool primary = false;
};

// The turrets a ship data puts on its hull: one look and one gun for all of them.
struct ShipTurrets {
  // What the heavy ship's template carries: mounts and muzzles beyond these are left off.
  static constexpr size_t kMountSlots = 6;
  static constexpr size_t kMuzzleSlots = 4;
  std::string spriteName;
  std::shared_ptr<engine::Sprite> sprite;
  std::vector<glm::vec2> muzzles;  // in the turret's own units, fired in turn
  // The shot: a weapon template, else the ship shot `fireObjectName` names.
  const Weapons::WeaponTemplate* fireObject = nullptr;
  std::string fireObjectName;
  float scanRadius = 40.0f;
  float scanRate = 0.5f;
  float fireRate = 0.0f;
  float secondaryFireRate = 0.1f;
  float rotationSpeed = 10.0f;
  float activationTime = 5.0f;
  std::vector<TurretMount> mounts;
};

struct ShipData {
  std::string name;  // the asset's name, for logs and the report
  std::string icon;  // reserved: indicators show the class icon
  std::shared_ptr<engine::Sprite> shipSprite;
  std::string shipSpriteName;
  const ShipClass* shipClass = nullptr;
  std::vector<glm::vec2> polygonPoints;
  const Weapons::WeaponTemplate* fireObject = nullptr;
  std::string fireObjectName;
  engine::Colour shieldColour{0.4f, 0.7f, 1.0f, 1.0f};
  std::shared_ptr<engine::Mesh> shieldMesh;
  std::vector<glm::vec2> shieldPoints;
  float scale = 1.0f;
  float weight = 10.0f;
  std::vector<glm::vec2> shootPoints;
  std::vector<glm::vec2> trailPoints;
  // The trail's gradient, head to tail.
  engine::Colour trailColourStart{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Colour trailColourEnd{1.0f, 1.0f, 1.0f, 0.0f};
  float repathRate = 0.5f;
  float rotationSpeed = 1.5f;
  float movementSpeed = 10.0f;
  uint32_t sensorLayers = 0;
  float sensorPingRate = 0.5f;
  float alertStatePeriod = 5.0f;
  float fireRate = 0.25f;
  const engine::Template* destroyedEffect = nullptr;
  std::string destroyedEffectName;
  float force = 0.0f;
  float angleBeforeFiring = 20.0f;
  float firingRange = 30.0f;
  float maxHealth = 100.0f;
  float maxShield = 100.0f;
  float inRangeBeforeTimerStartToDisengage = 15.0f;
  float timeBeforeDisengageRndTimeLower = 1.0f;
  float timeBeforeDisengageRndTimeUpper = 2.0f;
  float outOfRangeBeforeReEngage = 19.0f;
  float reEngageFailSafeTime = 2.0f;
  float EvasiveSphereRadius = 18.5f;
  float EvasiveTargetSphereRadius = 15.5f;
  float objectInFrontDistanceBeforeReverse = 16.0f;
  // The name of the state the decision machine enters at spawn, resolved by the state graph.
  std::string StartAiState;
  ShipTurrets turrets;
};

}  // namespace Quillon::AI
