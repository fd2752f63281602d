#pragma once
// A weapon the player can select: the template its instances are built from, with the type
// and tuning that the template's Weapon carries, readable without building a copy.
#include <string>

#include "engine/core/Template.h"
#include "game/weapons/WeaponData.h"
#include "game/weapons/WeaponType.h"

namespace Quillon::Weapons {

struct WeaponTemplate {
  engine::Template tmpl;
  WeaponType type = WeaponType::DEFAULT;
  const WeaponData* data = nullptr;
  const std::string& name() const { return tmpl.name; }
};

}  // namespace Quillon::Weapons
