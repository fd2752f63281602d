#pragma once
// What the weapon controller needs to place an AI ship of a chosen faction, answered by the AI
// manager of the running scene (through Service<AIShipSpawner>), so the weapons never depend on
// the ships.
namespace engine {
class SceneObject;
}
namespace Quillon::AI {
struct Faction;
}

namespace Quillon::Weapons {

class AIShipSpawner {
 public:
  virtual ~AIShipSpawner() = default;
  // An ordinary ship taken from its pool, not yet dressed; null when there is none to take.
  virtual engine::SceneObject* TakeShip() = 0;
  // Dresses the ship for the faction (drawn when none); false when it went back to its pool.
  virtual bool InitialiseShip(engine::SceneObject& ship, const AI::Faction* faction) = 0;
  // The larger side of the hull's bounds.
  virtual float ShipLength(engine::SceneObject& ship) = 0;
};

}  // namespace Quillon::Weapons
