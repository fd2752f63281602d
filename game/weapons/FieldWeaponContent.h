#pragma once
// The gravity, field and beam weapons, built once from their data assets: the black hole, the
// vortex with its lightning bolt, the antimatter with its crack stamp, and the AI laser that
// ships and turrets fire.
#include <string>

#include "engine/core/Template.h"
#include "game/voxel/VoxelImage.h"
#include "game/weapons/WeaponData.h"
#include "game/weapons/WeaponTemplate.h"

namespace Quillon::Weapons {

struct WeaponContent;

struct FieldWeaponContent {
  WeaponData blackholeData, vortexData, vortexBoltData, aiLaserData, antiMatterData, machineworldBeamData;
  WeaponTemplate blackhole, vortex, antiMatter;
  // Pooled: fired by the vortex, by ships and by turrets.
  engine::Template vortexBolt, aiLaser;
  // The beam a machine world's generator fires back at what hits it.
  engine::Template machineworldBeam;
  engine::Template vortexBurst;      // placed inside a planet, the vortex blows a hole first
  engine::Template antiMatterFlash;  // where the antimatter strikes
  VoxelImage explosionCracks;
};

// Builds the content (once) from `assetRoot` (the folder holding weapons/) and the generated
// crack stamp, and offers the three player weapons in the menu after what `menu` holds.
FieldWeaponContent& RegisterFieldWeaponContent(WeaponContent& menu, const std::string& assetRoot);
// The content built by the first call; null before it.
FieldWeaponContent* FieldWeapons();

// Where the generated crack stamp is looked for.
std::string AntiMatterCracksPath();

// Sizes in world units, masses.
inline constexpr float kBlackholeColliderRadius = 3.0f;
inline constexpr float kVortexColliderRadius = 3.0f;
inline constexpr float kAntiMatterRadius = 2.0f;
inline constexpr float kAntiMatterMass = 4.0f;
// Seconds an antimatter shot flies before it vanishes unspent.
inline constexpr float kAntiMatterLifetime = 5.0f;

}  // namespace Quillon::Weapons
