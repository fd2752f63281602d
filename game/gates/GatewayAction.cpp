/*
 * Steers a ship towards a gate to leave by. The AI graph's action calls GatewayAct, which picks
 * the nearest gate for a ship that has been shot at and otherwise keeps or draws a random one;
 * SetTargetGate then turns the gate into a waypoint, first the approach point and later the
 * portal. RegisterGateBehaviours plugs the action in under its name, which the gate manager does
 * on waking.
 */
#include "game/gates/GatewayAction.h"

#include <limits>
#include <vector>

#include "game/ai/Ship.h"
#include "game/ai/ShipState.h"
#include "game/ai/StateKinds.h"
#include "game/gates/Gate.h"
#include "game/gates/GateManager.h"

namespace Quillon::Gates {

namespace {

// Reused by every ship's choice, so the choice allocates nothing once warm.
std::vector<Gate*>& GatewayScratch() {
  static std::vector<Gate*> scratch;
  return scratch;
}

void GatewayActionKind(const AI::ShipAction&, AI::StateController& controller) {
  // The graph hands its controller; a ship is one once the decision machine drives ships.
  if (auto* ship = dynamic_cast<AI::Ship*>(&controller)) GatewayAct(*ship);
}

}  // namespace

Gate* GetNearestGate(glm::vec3 from) {
  GateManager* m = GateManager::gateManager.get();
  if (!m) return nullptr;
  Gate* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const engine::Ref<Gate>& g : m->gates) {
    if (!g) continue;
    const float d = glm::distance(from, g->transform().position());
    if (d < bestDistance) {  // the earlier gate keeps a tie
      best = g.get();
      bestDistance = d;
    }
  }
  return best;
}

glm::vec3 SetWaypoint(AI::Ship& ship, Gate& gate, bool& flagExitScene) {
  flagExitScene = false;
  const glm::vec3 gatePosition = gate.transform().position();
  if (ship.exitScene) return gatePosition;
  engine::SceneObject* approach = gate.wayPointBeforeEnteringGate.get();
  const glm::vec3 approachPosition = approach ? approach->transform().position() : gatePosition;
  const glm::vec3 at = ship.transform().position();
  const float dA = glm::distance(at, approachPosition);
  const float dG = glm::distance(at, gatePosition);
  // Commit to the portal near the approach point, or when the gate is closer than that point. A
  // ship 5 in front of the gate with the approach at 14 has dA 9 and dG 5, so it goes straight in
  // rather than turning back.
  if (dA <= kCommitDistance || dA > dG) {
    flagExitScene = true;
    // One pending reset is enough; the handle below lets it do nothing if the ship is gone by
    // then.
    if (!ship.IsInvoking("ResetExitScene")) {
      const engine::Ref<AI::Ship> self(&ship);
      ship.Invoke("ResetExitScene", kResetExitTime, [self] {
        if (AI::Ship* s = self.get()) s->ResetExitScene();
      });
    }
    return gatePosition;
  }
  return approachPosition;
}

void SetTargetGate(AI::Ship& ship, Gate* gate) {
  ship.targetGate = gate ? &gate->sceneObject() : nullptr;
  if (!gate) return;
  bool leave = false;
  const glm::vec3 waypoint = SetWaypoint(ship, *gate, leave);
  if (leave && !ship.exitScene) ship.exitScene = true;
  // An unchanged target is left alone; clearing the path on each call would keep the ship from
  // following it.
  if (glm::distance(glm::vec3(ship.target, 0.0f), waypoint) >= 0.001f) {
    ship.target = glm::vec2(waypoint);
    ship.ClearTargetSensor();
    // A new destination: the path follower asks for a path to it at its next step.
    ship.lastRepath = -std::numeric_limits<float>::infinity();
    ship.path.clear();
    ship.currentWaypoint = 0;
  }
}

void GoToNearestGateway(AI::Ship& ship) {
  if (!ship.sceneObject().activeInHierarchy()) return;
  Gate* nearest = GetNearestGate(ship.transform().position());
  if (!nearest) {
    ship.isEnabled = false;
    return;
  }
  SetTargetGate(ship, nearest);
}

void GoToGateway(AI::Ship& ship) {
  // A gate chosen earlier is kept while it stands, so repeated calls do not send the ship
  // wandering between draws.
  if (engine::SceneObject* chosen = ship.targetGate.get())
    if (Gate* g = chosen->GetComponent<Gate>(); g && !g->destroyCalled()) {
      SetTargetGate(ship, g);
      return;
    }
  GateManager* m = GateManager::gateManager.get();
  if (!m) return;
  std::vector<Gate*>& candidates = GatewayScratch();
  candidates.clear();
  const engine::SceneObject* from = ship.spawnedFromGate.get();
  // The gate the ship came out of is passed over unless it is the only one listed.
  for (const engine::Ref<Gate>& g : m->gates)
    if (g && !(m->gates.size() > 1 && from && &g->sceneObject() == from)) candidates.push_back(g.get());
  if (candidates.empty()) return;
  SetTargetGate(ship, candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))]);
}

void GatewayAct(AI::Ship& ship) {
  if (ship.hasBeenShotAt)
    GoToNearestGateway(ship);
  else
    GoToGateway(ship);
}

void RegisterGateBehaviours() { AI::StateKinds::Ships().PlugAction("GatewayAction", GatewayActionKind); }

}  // namespace Quillon::Gates
