#pragma once
// The space worm's templates: head with its mandibles and bite animation, middle piece, tail,
// the bite debris and the two deaths. Built once, alive for the program.
#include "engine/core/Template.h"
#include "game/weapons/WeaponData.h"
#include "game/weapons/WeaponTemplate.h"

namespace Quillon::Weapons {

struct SpacewormContent {
  WeaponData data;
  WeaponTemplate worm;
  engine::Template body;
  engine::Template tail;
  engine::Template pieceExplosion;
  engine::Template headExplosion;
};

// Sizes in world units.
inline constexpr float kSpacewormHeadRadius = 2.6f;
inline constexpr float kSpacewormPieceRadius = 2.1f;

// `data` is the worm's tuning (Spaceworm.json); the templates point into the returned content.
SpacewormContent& RegisterSpacewormContent(const WeaponData& data);

}  // namespace Quillon::Weapons
