#pragma once
// Names the faction an AI ship or a faction's weapon belongs to; the planet killer reads it to
// colour its indicator. Factions are read-only data assets shared by pointer.
#include "engine/core/Core.h"

namespace Quillon::AI {
struct Faction;
}

namespace Quillon::Weapons {

class Allegiance : public engine::Behaviour {
 public:
  const AI::Faction* faction = nullptr;
};

}  // namespace Quillon::Weapons
