/*
 * Keeps a registry of behaviours that state graphs refer to by name. Declaring appends a kind or
 * hands back the one already there, finding returns its address or null, and plugging swaps the
 * function inside an existing kind without moving it. Lookups are linear scans for an exact name,
 * and the first declaration of a name fixes its mask member.
 */
#include "game/ai/StateKinds.h"

namespace Quillon::AI {

ActionKind& StateKinds::AddAction(std::string_view name, std::string_view maskMember, ActFn act) {
  for (ActionKind& k : actions_)
    if (k.name == name) return k;
  return actions_.emplace_back(ActionKind{std::string(name), std::string(maskMember), act});
}

DecisionKind& StateKinds::AddDecision(std::string_view name, std::string_view maskMember, DecideFn decide) {
  for (DecisionKind& k : decisions_)
    if (k.name == name) return k;
  return decisions_.emplace_back(DecisionKind{std::string(name), std::string(maskMember), decide});
}

const ActionKind* StateKinds::FindAction(std::string_view name) const {
  for (const ActionKind& k : actions_)
    if (k.name == name) return &k;
  return nullptr;
}

const DecisionKind* StateKinds::FindDecision(std::string_view name) const {
  for (const DecisionKind& k : decisions_)
    if (k.name == name) return &k;
  return nullptr;
}

bool StateKinds::PlugAction(std::string_view name, ActFn act) {
  for (ActionKind& k : actions_)
    if (k.name == name) {
      k.act = act;
      return true;
    }
  return false;
}

bool StateKinds::PlugDecision(std::string_view name, DecideFn decide) {
  for (DecisionKind& k : decisions_)
    if (k.name == name) {
      k.decide = decide;
      return true;
    }
  return false;
}

// Built on first use and then shared, so a behaviour plugged in here is seen by all code that uses
// this registry.
StateKinds& StateKinds::Ships() {
  static StateKinds kinds = [] {
    StateKinds k;
    // Kinds added without a function hold a null act or decide until PlugAction or PlugDecision
    // fills it.
    k.AddAction("ChaseAction");
    k.AddAction("EvadeAction", "_avoidLayerMask");
    k.AddAction("GatewayAction");
    k.AddAction("PatrolAction");
    k.AddAction("RetreatAction");
    k.AddDecision("EvadeDecision", "_avoidLayerMasks");
    // An unconditional transition.
    k.AddDecision("GatewayDecision", {}, [](const Decision&, StateController&) { return true; });
    k.AddDecision("LookDecision");
    k.AddDecision("ScanDecision");
    return k;
  }();
  return kinds;
}

}  // namespace Quillon::AI
