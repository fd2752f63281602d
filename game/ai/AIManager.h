#pragma once
// What ship spawning needs in the game scene: the ship and battleship templates, the weighted
// table that draws a new ship's faction, the battleship's faction and timer, and the list of
// ships that came in through gates. It forwards attacks to the allegiances and ends piloting
// when the piloted ship goes.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/weapons/AIShipSpawner.h"

namespace Quillon::AI {

struct Faction;
class Ship;

class AIManager : public engine::Behaviour, public Weapons::AIShipSpawner {
 public:
  struct SpawnSettings {
    const Faction* faction = nullptr;
    glm::ivec2 spawnRange{0, 0};  // lowest and highest draw of the share, both included
  };

  std::vector<SpawnSettings> spawnSettings;
  std::vector<engine::Ref<Ship>> sceneShips;
  std::vector<const Faction*> enemyFactions;  // reserved
  const engine::Template* shipObj = nullptr;
  const engine::Template* battleshipObj = nullptr;
  const Faction* battleshipFaction = nullptr;
  float battleshipMinSpawnTime = 10.0f;
  float battleshipMaxSpawnTime = 45.0f;
  std::vector<glm::vec3> spawnAtStartPositions;
  static inline engine::Ref<AIManager> manager;
  int spawnNumMax = 0;
  static inline engine::Event<> onAIShipRemovedE;
  bool battleshipReadyToSpawn = false;
  // Off: this scenario has no battleship, neither at the start nor out of a gate.
  bool battleshipEnabled = true;
  int battleshipsSpawned = 0;

  // Ships the gates brought in and have not yet left or died; never below 0.
  static inline int shipsCurrentlyOnScene = 0;
  static void CountShipOnScene(Ship& ship);
  static void UncountShipOnScene(Ship& ship);

  static void AddShip(Ship* ship);
  static void RemoveShip(Ship* ship);
  static void FactionAttacked(int factionID, int attackingFactionID);
  // The faction of a new ship, drawn from the table; none when the draw falls in no range.
  const Faction* RetrieveFaction();
  engine::Routine SpawnBattleship(float spawnDelayTime);
  // The battleship of a fresh scenario: one placed at a random start position when there are
  // any, else a timer of battleshipMinSpawnTime..battleshipMaxSpawnTime before the gates may
  // bring one (none without a battleship template).
  void ResetBattleship();

  // The weapon controller's placement.
  engine::SceneObject* TakeShip() override;
  bool InitialiseShip(engine::SceneObject& ship, const Faction* faction) override;
  float ShipLength(engine::SceneObject& ship) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::RoutineHandle battleshipTimer_;
  bool battleshipReset_ = false;
};

}  // namespace Quillon::AI
