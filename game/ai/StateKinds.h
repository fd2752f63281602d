#pragma once
// The kinds of actions and decisions a state graph may name, each with the layer-mask member
// it reads from the graph file and the behaviour it runs. A kind can be declared before its
// behaviour exists and plugged in later: assets loaded earlier see the behaviour at once,
// since they point at the kind.
#include <deque>
#include <string>
#include <string_view>

namespace Quillon::AI {

class StateController;
struct ShipAction;
struct Decision;

using ActFn = void (*)(const ShipAction& action, StateController& ship);
using DecideFn = bool (*)(const Decision& decision, StateController& ship);

struct ActionKind {
  std::string name;
  std::string maskMember;  // empty: the kind takes no mask
  ActFn act = nullptr;
};

struct DecisionKind {
  std::string name;
  std::string maskMember;
  DecideFn decide = nullptr;
};

class StateKinds {
 public:
  // A second declaration of a name returns the first, unchanged.
  ActionKind& AddAction(std::string_view name, std::string_view maskMember = {}, ActFn act = nullptr);
  DecisionKind& AddDecision(std::string_view name, std::string_view maskMember = {}, DecideFn decide = nullptr);
  const ActionKind* FindAction(std::string_view name) const;
  const DecisionKind* FindDecision(std::string_view name) const;
  // False for a kind never declared.
  bool PlugAction(std::string_view name, ActFn act);
  bool PlugDecision(std::string_view name, DecideFn decide);

  // The kinds of the ships' graph: ChaseAction, EvadeAction (`_avoidLayerMask`),
  // GatewayAction, PatrolAction, RetreatAction; EvadeDecision (`_avoidLayerMasks`),
  // GatewayDecision (always true), LookDecision, ScanDecision. The ships plug in the rest.
  static StateKinds& Ships();

 private:
  // Deques keep kinds where they are as more are added: assets hold their addresses.
  std::deque<ActionKind> actions_;
  std::deque<DecisionKind> decisions_;
};

}  // namespace Quillon::AI
