#pragma once
// The gates of a scenario (its children) and the ships they bring in: an opening wave placed
// quietly at random free points, then one ship out of a random gate every few seconds (the
// battleship once, when the AI manager says it is ready), under a cap on ships out of gates.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"

namespace Quillon::AI {
class AIManager;
class Ship;
}  // namespace Quillon::AI

namespace Quillon::Gates {

class Gate;

class GateManager : public engine::Behaviour {
 public:
  static constexpr int kShipsAllowedOnScene = 2000;
  static constexpr float kGateExitSpeed = 30.0f;

  int _randomMinStartSpawnShips = 3;
  int _randomMaxStartSpawnShips = 6;  // excluded
  std::vector<engine::Ref<Gate>> gates;
  std::vector<engine::Ref<Gate>> availableExitGates;
  engine::Ref<AI::AIManager> manager;
  glm::vec2 shipSpawnRate{5.0f, 15.0f};
  static inline int shipsAllowedOnScene = kShipsAllowedOnScene;
  engine::Ref<engine::SceneObject> shipsParentT;
  static inline engine::Ref<GateManager> gateManager;
  float randSpawnRate = 1.0f;
  bool configured = false;
  float lastShipSpawn = 0.0f;
  // This scenario's battleship, handed to the AI manager at each configuration: none, one
  // placed at a random start position, or one out of a gate after a random wait.
  bool battleship = false;
  glm::vec2 battleshipTimer{10.0f, 45.0f};
  std::vector<glm::vec3> battleshipStart;
  // Ships brought in, for reports: the opening wave and those out of gates.
  int openingWave = 0;
  int gateSpawns = 0;
  int jumps = 0;
  int shipsLeft = 0;
  // The lowest and highest the ships-on-scene counter read at a frame of this manager.
  int lowestOnScene = 0;
  int highestOnScene = 0;

  // The ships-on-scene counter lives with the AI manager, which the ships reach.
  static int shipsCurrentlyOnScene();

  void ConfigureGates();
  void SpawnShips();
  AI::Ship* SpawnShipFromGate();
  Gate* GetRandomStartingGate();
  Gate* GetRandomExitGate(const Gate* startingGate);
  // Drops a gate from the list at once, so nothing chooses it while it is being destroyed.
  void ForgetGate(const Gate* gate);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace Quillon::Gates
