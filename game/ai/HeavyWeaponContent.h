#pragma once
// The piloted fighter and the planet killer: their templates, effects and data, built once and
// added to what the weapon menu and the number keys offer.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "game/ai/ShipAssets.h"
#include "game/ai/ShipData.h"
#include "game/weapons/WeaponData.h"
#include "game/weapons/WeaponTemplate.h"

namespace Quillon::Weapons {
struct WeaponContent;
}

namespace Quillon::AI {

struct HeavyWeaponContent {
  Weapons::WeaponData shipData, shotData, laserData, killerData;
  Weapons::WeaponTemplate controllableShip;
  Weapons::WeaponTemplate planetKiller;
  engine::Template shot;           // the pooled cannon shot
  engine::Template shotImpact;     // its pooled spark
  engine::Template shipExplosion;  // where the fighter blows up
  engine::Template killerExplosion;
  // The fighter's own hull (weapons/hulls/controllable_ship.json, a shipped hull if that is
  // missing) and the planet killer's; both are drawn by the ship generator.
  ShipLibrary hullLibrary;
  const ShipData* fighterHull = nullptr;
  ShipData killerHull;
  std::shared_ptr<engine::Sprite> killerBladeSprite;
  std::vector<glm::vec2> killerOutline;
};

// Large beside a ship, small beside a planet.
inline constexpr float kPlanetKillerRadius = 16.0f;
inline constexpr float kPlanetKillerShieldRadius = kPlanetKillerRadius + 2.5f;

// Loads the assets under `assetRoot` (empty: the renderer's asset root) and appends the two
// weapons to `menu`'s selectable list once.
HeavyWeaponContent& RegisterHeavyWeaponContent(Weapons::WeaponContent& menu, const std::string& assetRoot = "");
HeavyWeaponContent* HeavyWeapons();

}  // namespace Quillon::AI
