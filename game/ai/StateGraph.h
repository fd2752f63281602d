#pragma once
// A ship state graph read from JSON: its actions and decisions (each of a kind, with the
// kind's mask), its states, and the sentinel that means "stay". Ships point into it, so a
// graph stays where it was loaded and is never copied.
//
//   { "remainState": "RemainInState",
//     "actions":   { "Evade": { "kind": "EvadeAction", "_avoidLayerMask": ["Voxel", "Ship"] }, ... },
//     "decisions": { "Look":  { "kind": "LookDecision" }, ... },
//     "states": { "Patrol": { "actions": ["Patrol", "Evade"],
//                             "transitions": [ { "_decision": "Look", "_trueState": "Chase",
//                                                "_falseState": "RemainInState" } ],
//                             "sceneGizmoColour": [0.3, 0.8, 0.4, 1] }, ... } }
//
// Masks are lists of layer names (Voxel, Obstacle, Ship, Weapon, VoxelPiece, Shield,
// Creature, PlanetaryShield, IgnoreRaycast, Interface) or of layer numbers 0-31.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/codec/Json.h"
#include "game/ai/ShipState.h"
#include "game/ai/StateKinds.h"

namespace Quillon::AI {

class StateGraph {
 public:
  StateGraph() = default;
  StateGraph(const StateGraph&) = delete;
  StateGraph& operator=(const StateGraph&) = delete;

  std::string source;  // the file it came from, for messages
  std::deque<ShipAction> actions;
  std::deque<Decision> decisions;
  std::deque<ShipState> states;  // in name order
  ShipState remain;

  const ShipState* remainState() const { return &remain; }
  // A state by name, the sentinel included; null when there is none.
  const ShipState* Find(std::string_view name) const;
  const ShipAction* FindAction(std::string_view name) const;
  const Decision* FindDecision(std::string_view name) const;
  // Puts a ship on this graph: its sentinel, and `start` (a state's name) as its state.
  // False, changing nothing, when there is no such state or it is the sentinel.
  bool Start(StateController& ship, std::string_view start) const;
};

// Null when the graph cannot be used: an unknown kind, a reference to an action, decision or
// state that does not exist, a transition without a target, no `remainState`, a bad mask.
// `problems` gets one line per fault, naming the member ("states.Chase.transitions[0]._trueState").
// Members nothing reads are listed in `problems` too, but do not refuse the graph.
std::unique_ptr<StateGraph> StateGraphFromJson(const engine::codec::Json& json, const StateKinds& kinds,
                                               std::vector<std::string>& problems);
// Reads and checks a graph file; every problem is logged with the file's path.
std::unique_ptr<StateGraph> LoadStateGraph(const std::string& path, const StateKinds& kinds = StateKinds::Ships());

// The ships' graph shipped with the game.
std::string ShippedStateGraphPath();

}  // namespace Quillon::AI
