#pragma once
// The navigation grid of a play area: its extent follows the border disc, and a cell is
// blocked when any collider on the obstacle layers overlaps its square.
#include <cstdint>

#include "engine/nav/NavSystem.h"

namespace Quillon::AI {

struct NavigationSettings {
  float borderSize = 250.0f;  // radius of the play area around the world origin
  float cellSize = 2.0f;
  uint32_t obstacleLayers = 0;
};

// A square grid centred on the origin that covers the border disc.
engine::GridGraphConfig GridAroundBorder(float borderSize, float cellSize);
// Samples with a box overlap query, into a one-entry buffer of its own.
engine::BlockedSampler OverlapSampler(uint32_t layerMask);
// The engine's path-finding kit, or null when the engine has none (the game then sends it nothing).
engine::NavSystem* ActiveNavigation();
// The layers the active kit's grid was set up to route around; 0 when the game did not set it up.
uint32_t NavigationObstacleLayers();
// Sets the kit up for a scenario: adds it to the engine if it is missing, sizes the grid
// and starts a full scan.
engine::NavSystem& SetUpNavigation(engine::Engine& engine, const NavigationSettings& settings);

}  // namespace Quillon::AI
