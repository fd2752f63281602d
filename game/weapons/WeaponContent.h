#pragma once
// The weapons the player can throw, built once from their data assets: templates, effects and
// the order the menu and the number keys offer them in.
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "game/weapons/SpacewormContent.h"
#include "game/weapons/WeaponData.h"
#include "game/weapons/WeaponTemplate.h"

namespace Quillon::Weapons {

struct WeaponContent {
  WeaponData meteorData;
  WeaponData meteorChunkData;
  WeaponTemplate meteor;
  engine::Template meteorChunk;
  engine::Template meteorTrail;
  engine::Template meteorImpactEffect;
  SpacewormContent* spaceworm = nullptr;
  // Projectiles and charges.
  WeaponData energyOrbData, homingMissileData, podMissileData, aiMissileData, missileClusterData, mineData, c4Data;
  WeaponTemplate energyOrb, homingMissile, missileCluster, mine, c4;
  // Pooled missiles: released by the pod, fired by ships and turrets.
  engine::Template podMissile, aiMissile;
  engine::Template orbTrail, missileTrail;
  // Pooled impact effects, and the pod's burst inside a planet.
  engine::Template orbFizzEffect, missileHitEffect, mineBlastEffect, chargeBlastEffect, podBurstEffect;
  // What the menu and the number keys offer, in order.
  std::vector<const WeaponTemplate*> selectable;
};

// Loads the weapon assets from `assetRoot` (the folder holding weapons/; empty: the renderer's
// asset root) and builds the templates. Built once; later calls return the same content.
WeaponContent& RegisterWeaponContent(const std::string& assetRoot = "");

// Meteor sizes, world units and mass.
inline constexpr float kMeteorRadius = 3.0f;
inline constexpr float kMeteorMass = 6.0f;
inline constexpr float kMeteorChunkRadius = 1.5f;
inline constexpr float kMeteorChunkMass = 1.5f;
// Seconds a meteor flies before it breaks up by itself; long enough to cross the view.
inline constexpr float kMeteorLifetime = 4.0f;
// How long the glow over a meteor's strike lasts.
inline constexpr float kMeteorFlashSeconds = 0.16f;
// Projectile and charge sizes, world units.
inline constexpr float kOrbRadius = 2.2f;
inline constexpr float kMissileRadius = 0.55f;
inline constexpr float kMineRadius = 2.4f;
inline constexpr float kChargeSize = 2.2f;  // half the block's longer side
// Seconds of flight before a missile gives up and blows.
inline constexpr float kMissileFlight = 6.0f;
inline constexpr int kPodMissiles = 8;

}  // namespace Quillon::Weapons
