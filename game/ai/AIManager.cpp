/*
 * Supplies AI ships from a pool, draws their factions, and decides when the battleship may appear.
 * Awake publishes the instance through which AddShip and RemoveShip reach the ship list, and
 * OnDestroy withdraws it. Start sets the range for faction draws, then sets up the battleship
 * unless that was done earlier. The ship list and the on-scene count are separate: a ship can be
 * listed without being counted.
 */
#include "game/ai/AIManager.h"

#include <algorithm>

#include "game/ai/AllegianceManager.h"
#include "game/ai/Ship.h"
#include "game/foundation/Poolable.h"
#include "game/foundation/Service.h"
#include "game/input/CameraControl.h"
#include "game/input/InputController.h"
#include "game/weapons/WeaponController.h"

namespace Quillon::AI {

using Quillon::Weapons::WeaponController;

void AIManager::Awake() {
  manager = this;
  Utilities::Service<Weapons::AIShipSpawner>::Provide(this);
}

void AIManager::Start() {
  // An empty table draws from nothing: every draw then answers none.
  spawnNumMax = spawnSettings.empty() ? 0 : spawnSettings.back().spawnRange.y;
  // A scenario's gates may have set the battleship up already.
  if (!battleshipReset_) ResetBattleship();
}

// Marks itself done first, so a call before Start is not repeated there. With start positions a
// battleship is placed at once; without them a timer is started.
void AIManager::ResetBattleship() {
  battleshipReset_ = true;
  // A timer left running would mark a battleship ready after the reset had cleared that flag.
  if (IsRoutineRunning(battleshipTimer_)) StopRoutine(battleshipTimer_);
  battleshipsSpawned = 0;
  battleshipReadyToSpawn = false;
  if (!battleshipEnabled) return;
  if (!spawnAtStartPositions.empty()) {
    if (!battleshipObj) return;
    engine::SceneObject* o = Poolable::TryGetPoolable(*battleshipObj);
    if (!o) return;
    const size_t i = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spawnAtStartPositions.size())));
    o->transform().SetPosition(spawnAtStartPositions[i]);
    if (Ship* s = Ship::Get(o); s && s->InitialiseShip(this, battleshipFaction)) s->isBattleship = true;
  } else if (battleshipObj) {
    battleshipTimer_ = StartRoutine(SpawnBattleship(engine::Random::Range(battleshipMinSpawnTime, battleshipMaxSpawnTime)));
  }
}

void AIManager::OnDestroy() {
  // The shared pointer is cleared only if it still names this instance, so a newer manager stays
  // registered.
  Utilities::Service<Weapons::AIShipSpawner>::Withdraw(this);
  if (manager.get() == this) manager.Reset();
}

// Raises the ready flag after the delay; it places no ship itself.
engine::Routine AIManager::SpawnBattleship(float spawnDelayTime) {
  co_await engine::WaitForSeconds{spawnDelayTime};
  battleshipReadyToSpawn = true;
}

void AIManager::CountShipOnScene(Ship& ship) {
  if (ship.countedOnScene) return;
  ship.countedOnScene = true;
  ++shipsCurrentlyOnScene;
}

void AIManager::UncountShipOnScene(Ship& ship) {
  // Ships the player placed, the opening wave and the start battleship were never counted.
  if (!ship.countedOnScene) return;
  // Clearing the flag makes a second call for the same ship do nothing.
  ship.countedOnScene = false;
  shipsCurrentlyOnScene = std::max(0, shipsCurrentlyOnScene - 1);
}

void AIManager::AddShip(Ship* ship) {
  if (!ship || !manager) return;
  manager->sceneShips.emplace_back(ship);
}

void AIManager::RemoveShip(Ship* ship) {
  if (!ship) return;
  // Control is released before the manager check, so this happens even when no manager is left.
  if (WeaponController::_aiShip && WeaponController::_aiShip.get() == &ship->sceneObject()) {
    CameraControl::SetShip(nullptr, false);
    ship->controlsOverriden = false;
    WeaponController::_aiShip.Reset();
    InputController::InitialFollowZoomReached = false;
    onAIShipRemovedE.Raise();
  }
  if (!manager) return;
  auto& list = manager->sceneShips;
  // Also drops references whose ship is already gone.
  list.erase(std::remove_if(list.begin(), list.end(), [ship](const engine::Ref<Ship>& s) { return !s || s.get() == ship; }),
             list.end());
}

void AIManager::FactionAttacked(int factionID, int attackingFactionID) {
  AllegianceManager::UpdateOpinion(factionID, attackingFactionID, -1.0f);
}

// Both bounds are inclusive and the first matching row wins. With rows 0-4 and 5-9, a draw of 6
// gives the second; a gap gives null. The largest bound must be in the last row, which sets the
// range.
const Faction* AIManager::RetrieveFaction() {
  if (spawnNumMax <= 0) return nullptr;
  const int r = engine::Random::Range(0, spawnNumMax);
  for (const SpawnSettings& s : spawnSettings)
    if (s.spawnRange.x <= r && r <= s.spawnRange.y) return s.faction;
  return nullptr;
}

engine::SceneObject* AIManager::TakeShip() {
  if (!shipObj) {
    engine::Log::Warn("AIManager: no ship template to place");
    return nullptr;
  }
  return Poolable::TryGetPoolable(*shipObj);
}

// An object that is no ship goes back to the pool, so a false result there leaves nothing placed.
bool AIManager::InitialiseShip(engine::SceneObject& ship, const Faction* faction) {
  Ship* s = Ship::Get(&ship);
  if (!s) {
    engine::Log::Error("AIManager: '{}' is not a ship", ship.name());
    Poolable::TryPool(&ship);
    return false;
  }
  return s->InitialiseShip(this, faction);
}

float AIManager::ShipLength(engine::SceneObject& ship) {
  Ship* s = Ship::Get(&ship);
  return s ? s->ShipLength() : 1.0f;
}

}  // namespace Quillon::AI
