#pragma once
// Which control set a scenario plays with: its SceneSettings carry it (game/playarea).
#include "game/foundation/UIType.h"
