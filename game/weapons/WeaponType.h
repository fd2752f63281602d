#pragma once
#include <cstdint>
#include <string_view>

namespace Quillon::Weapons {

// How the player uses a weapon.
enum class WeaponType : int32_t {
  DEFAULT = 0,       // one tap (or one aimed drag) places and triggers one instance
  HOLD_TO_FIRE = 1,  // acts every frame while held; one instance is reused
  CONTROLLABLE = 2,  // a ship the player then pilots
  REMOTE = 3,        // placed by taps, set off together by the detonate button
};

std::string_view ToString(WeaponType type);
// Unknown names answer false and leave `out` alone.
bool ParseWeaponType(std::string_view name, WeaponType& out);

}  // namespace Quillon::Weapons
