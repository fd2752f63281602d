#pragma once
// A side in the fleets' wars: its name, its place in the list of factions (ID 0 is the
// player's side), its icon and the ships it flies. Read-only once loaded, shared by pointer.
#include <string>
#include <vector>

#include "engine/render/Colour.h"

namespace Quillon::AI {

struct ShipData;

struct Faction {
  std::string factionName;
  int ID = 0;
  std::string icon;  // interface icon name
  std::vector<const ShipData*> shipData;
  // The faction's own colour: its toggle, its icon and its hulls' trim.
  engine::Colour colour{1.0f, 1.0f, 1.0f, 1.0f};
  // The localisation key of the name the player reads ("faction.ember"); empty: factionName shows.
  std::string nameKey{};
};

}  // namespace Quillon::AI
