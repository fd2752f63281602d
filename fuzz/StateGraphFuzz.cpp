// The ships' state graph, as a mod ships it. A graph that cannot be used is null with at least
// one problem named; an accepted one is whole: every state, action, decision and transition
// target it points to is one of its own (or the sentinel), and a ship can start on each state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/codec/Json.h"
#include "game/ai/ShipState.h"
#include "game/ai/StateGraph.h"

namespace {

template <class T>
bool Owns(const std::deque<T>& list, const T* item) {
  for (const T& t : list)
    if (&t == item) return true;
  return false;
}

class FuzzShip final : public Quillon::AI::StateController {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = engine::codec::ParseJson(std::string(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  std::vector<std::string> problems;
  auto graph = Quillon::AI::StateGraphFromJson(parsed.Value(), Quillon::AI::StateKinds::Ships(), problems);
  if (!graph) {
    VC_FUZZ_CHECK(!problems.empty());
    return 0;
  }
  const Quillon::AI::StateGraph& g = *graph;
  VC_FUZZ_CHECK(g.Find(g.remain.name) == g.remainState());
  for (const Quillon::AI::ShipAction& a : g.actions) VC_FUZZ_CHECK(a.kind != nullptr && g.FindAction(a.name) == &a);
  for (const Quillon::AI::Decision& d : g.decisions) VC_FUZZ_CHECK(d.kind != nullptr && g.FindDecision(d.name) == &d);
  for (const Quillon::AI::ShipState& s : g.states) {
    VC_FUZZ_CHECK(g.Find(s.name) == &s);
    for (const Quillon::AI::ShipAction* a : s.actions) VC_FUZZ_CHECK(Owns(g.actions, a));
    for (const Quillon::AI::Transition& t : s.transitions) {
      VC_FUZZ_CHECK(Owns(g.decisions, t._decision));
      for (const Quillon::AI::ShipState* target : {t._trueState, t._falseState})
        VC_FUZZ_CHECK(target == g.remainState() || Owns(g.states, target));
    }
    FuzzShip ship;
    VC_FUZZ_CHECK(g.Start(ship, s.name) || &s == g.remainState());
  }
  return 0;
}
