/*
 * Runs one frame of a ship's decision machine: the current state's actions in list order, then its
 * transitions, where each decision picks the state to move to.
 */
#include "game/ai/ShipState.h"

#include "game/ai/StateKinds.h"

namespace Quillon::AI {

void ShipAction::Act(StateController& ship) const {
  if (kind && kind->act) kind->act(*this, ship);
}

bool Decision::Decide(StateController& ship) const { return kind && kind->decide && kind->decide(*this, ship); }

void ShipState::UpdateState(StateController& ship) const {
  DoActions(ship);
  CheckTransitions(ship);
}

void ShipState::DoActions(StateController& ship) const {
  for (const ShipAction* a : actions)
    if (a) a->Act(ship);
}

void ShipState::CheckTransitions(StateController& ship) const {
  // This state's own list, whatever the ship moved to meanwhile.
  for (const Transition& t : transitions) {
    // A transition without a decision counts as a no and takes its false state.
    const bool yes = t._decision && t._decision->Decide(ship);
    ship.TransitionToState(yes ? t._trueState : t._falseState);
  }
}

void StateController::TransitionToState(const ShipState* nextState) {
  // Callers may pass a transition's target unchecked: null and the sentinel both end here.
  if (!nextState || nextState == remainState) return;
  currentState = nextState;
}

void StateController::UpdateState() {
  if (const ShipState* s = currentState) s->UpdateState(*this);
}

}  // namespace Quillon::AI
