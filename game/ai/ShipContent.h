#pragma once
// The ship templates and their effects: one generic ship and one battleship, dressed at spawn
// from the ship data their faction flies, and the pooled explosion and EMP effects.
#include "engine/core/Template.h"
#include "game/ai/ShipData.h"

namespace Quillon::AI {

struct ShipContent {
  engine::Template ship;
  engine::Template battleship;
  engine::Template shipExplosion;
  engine::Template battleshipExplosion;
  engine::Template empDisableEffect;
  // What a template wears when its faction flies nothing (and before its first spawn).
  ShipData defaultData;
};

// Built once; also names the effects the ship data may use, before the ship data loads.
ShipContent& RegisterShipContent();

// The game scene's allegiance and AI managers, with the ship templates and the spawn table: the
// AI factions share the draw equally, the player's side never comes in through the gates.
void AddShipManagers();

inline constexpr int kShipTrailSlots = 4;
// Heavier than a meteor, which breaks on a ship rather than flying on through it.
inline constexpr float kShipMass = 30.0f;
inline constexpr float kBattleshipMass = 200.0f;

}  // namespace Quillon::AI
