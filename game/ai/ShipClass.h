#pragma once
// A class of ship (fighter, gunship, frigate, battleship): its display name and the icon its
// indicators show.
#include <string>

struct ShipClass {
  std::string shipClass;  // display name
  std::string icon;       // interface icon name
};
