#pragma once
// The heavy ship: a Ship the spawner marks as a battleship, immune to EMP, whose guns are turrets.
#include "game/ai/Ship.h"

namespace Quillon::AI {

class Battleship : public Ship {};

}  // namespace Quillon::AI
