#pragma once
// The creator's brush as a weapon: held down, it paints the editable planet under the pointer
// every frame. It paints through the PlanetBrush service, so with no creator it does nothing.
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponTemplate.h"

namespace Quillon::Weapons {

class Terraformer : public Weapon {
 public:
  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override {}
};

// The selectable terraformer (HOLD_TO_FIRE, one instance), with its data from
// `assetRoot`/weapons/Terraformer.json (empty: the renderer's asset root). Built once.
const WeaponTemplate& TerraformerWeapon(const std::string& assetRoot = "");

}  // namespace Quillon::Weapons
