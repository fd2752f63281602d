#pragma once
// The ships' decision machine: states run their actions, then test every transition. Actions
// and decisions are shared, read-only assets of a kind (StateKinds.h); whatever changes per
// ship lives in the ship, which is the StateController the kinds are handed.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Quillon::AI {

class StateController;
struct ActionKind;
struct DecisionKind;
struct ShipState;

struct ShipAction {
  std::string name;
  const ActionKind* kind = nullptr;
  // The kind's layer mask (EvadeAction's `_avoidLayerMask`); 0 for kinds without one.
  uint32_t layerMask = 0;

  void Act(StateController& ship) const;
};

struct Decision {
  std::string name;
  const DecisionKind* kind = nullptr;
  // The kind's layer mask (EvadeDecision's `_avoidLayerMasks`); 0 for kinds without one.
  uint32_t layerMask = 0;

  // False for a kind whose behaviour is not plugged in yet.
  bool Decide(StateController& ship) const;
};

struct Transition {
  const Decision* _decision = nullptr;
  const ShipState* _trueState = nullptr;
  const ShipState* _falseState = nullptr;
};

struct ShipState {
  std::string name;
  std::vector<const ShipAction*> actions;
  std::vector<Transition> transitions;
  // Only for drawing a ship's sensor circle in debug views.
  glm::vec4 sceneGizmoColour{0.5f, 0.5f, 0.5f, 1.0f};

  void UpdateState(StateController& ship) const;
  void DoActions(StateController& ship) const;
  // Every transition is tested, even after an earlier one moved the ship: the last one that
  // yields a real state decides where the ship is next frame.
  void CheckTransitions(StateController& ship) const;
};

// What runs a state: the ship derives from it. Kinds cast it back to the ship they serve.
class StateController {
 public:
  virtual ~StateController() = default;

  const ShipState* currentState = nullptr;
  // The graph's sentinel: a transition that yields it leaves the ship where it is.
  const ShipState* remainState = nullptr;

  // Moves to `nextState` unless it is the sentinel. A missing state (content that a loader
  // let through, a graph unloaded under a ship) is ignored, so a ship never loses its state.
  void TransitionToState(const ShipState* nextState);
  // One frame of the machine; nothing without a state.
  void UpdateState();
};

}  // namespace Quillon::AI
