#include "game/ai/NavigationGrid.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/Physics2D.h"
#include "game/foundation/PhysicsPool.h"

namespace Quillon::AI {

engine::GridGraphConfig GridAroundBorder(float borderSize, float cellSize) {
  const int side = std::max(1, int(std::ceil(2.0f * borderSize / cellSize)));
  const float half = float(side) * cellSize * 0.5f;
  return {{-half, -half}, cellSize, side, side};
}

engine::BlockedSampler OverlapSampler(uint32_t layerMask) {
  // Box2D pads shapes with a skin of 0.01 units, so a cell that only touches a collider's
  // edge would read as blocked, and a box update over that collider's bounds would never
  // clear it again. A square a little smaller than the cell counts touching as free.
  constexpr float skinMargin = 0.05f;
  // Sampling runs on the main thread, between the frame's other queries, so the shared buffer serves.
  return [layerMask](glm::vec2 centre, float halfSize) {
    const float side = std::max(2.0f * halfSize - skinMargin, 0.5f * halfSize);
    return engine::Physics2D::OverlapBox(centre, glm::vec2(side), 0.0f, Utilities::PhysicsPool::singleCollider2D,
                                         int(layerMask)) > 0;
  };
}

namespace {
struct GridObstacleRecord {
  const engine::NavSystem* nav = nullptr;
  uint32_t layers = 0;
};
GridObstacleRecord& GridObstacles() {
  static GridObstacleRecord record;
  return record;
}
}  // namespace

uint32_t NavigationObstacleLayers() {
  const GridObstacleRecord& r = GridObstacles();
  const engine::NavSystem* nav = ActiveNavigation();
  return nav && nav == r.nav ? r.layers : 0u;
}

engine::NavSystem* ActiveNavigation() {
  return engine::Engine::Exists() ? engine::Engine::Get().GetSystem<engine::NavSystem>() : nullptr;
}

engine::NavSystem& SetUpNavigation(engine::Engine& engine, const NavigationSettings& settings) {
  const engine::GridGraphConfig grid = GridAroundBorder(settings.borderSize, settings.cellSize);
  engine::NavSystem* nav = engine.GetSystem<engine::NavSystem>();
  if (!nav) {
    engine::NavSystemConfig config;
    config.grid = grid;
    nav = &engine.AddSystem(std::make_unique<engine::NavSystem>(config));
  }
  nav->SetSampler(OverlapSampler(settings.obstacleLayers));
  GridObstacles() = {nav, settings.obstacleLayers};
  nav->Configure(grid);
  return *nav;
}

}  // namespace Quillon::AI
