// The ships' decision machine: what a frame of a state does, and what a graph file must hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/ai/ShipState.h"
#include "game/ai/StateGraph.h"
#include "game/ai/StateKinds.h"
#include "game/foundation/Layers.h"

namespace {

using namespace Quillon::AI;
using engine::codec::Json;

// A ship stand-in: actions write what ran, decisions answer from a table by name.
struct TestShip : StateController {
  // Names in the order they ran. It grows over frames, so a test clears it before comparing whole
  // lists.
  std::vector<std::string> ran;
  std::map<std::string, bool> answers;
  // Counts how often each decision was put to the ship, which shows whether a transition was
  // tested even when its answer changed nothing.
  std::map<std::string, int> asked;
};

// The cast is unchecked, so kinds using this function may only be run on a TestShip. The same
// holds for Answer.
void Record(const ShipAction& a, StateController& c) { static_cast<TestShip&>(c).ran.push_back(a.name); }
bool Answer(const Decision& d, StateController& c) {
  auto& ship = static_cast<TestShip&>(c);
  ++ship.asked[d.name];
  // A name without an answer is added as false, so a test need only set the decisions it wants to
  // be true.
  return ship.answers[d.name];
}

// Every action shares one function and every decision another; the name in the graph tells them
// apart. The empty second argument means that the kind needs no layer mask.
StateKinds TestKinds() {
  StateKinds k;
  k.AddAction("Record", {}, Record);
  k.AddDecision("Answer", {}, Answer);
  return k;
}

// Decisions A, B and C; states S (runs "s"), P, Q, plus the sentinel R.
const char* kGraph = R"({
  "remainState": "R",
  "actions": { "s": { "kind": "Record" }, "p": { "kind": "Record" }, "q": { "kind": "Record" } },
  "decisions": { "A": { "kind": "Answer" }, "B": { "kind": "Answer" }, "C": { "kind": "Answer" } },
  "states": {
    "S": { "actions": ["s"], "transitions": [
      { "_decision": "A", "_trueState": "P", "_falseState": "R" },
      { "_decision": "B", "_trueState": "Q", "_falseState": "R" },
      { "_decision": "C", "_trueState": "R", "_falseState": "R" } ] },
    "P": { "actions": ["p"] },
    "Q": { "actions": ["q"], "transitions": [ { "_decision": "C", "_trueState": "R", "_falseState": "R" } ] }
  } })";

struct StateMachine : ::testing::Test {
  StateKinds kinds = TestKinds();
  std::vector<std::string> problems;
  // Must stay below kinds and problems, since members are initialised in order and this uses both.
  // The graph's actions also point at their kinds, so kinds has to outlive it, which the reverse
  // order of destruction ensures.
  std::unique_ptr<StateGraph> graph = StateGraphFromJson(Json::parse(kGraph), kinds, problems);
  TestShip ship;

  void SetUp() override {
    // Stops the test before a null graph is used, and shows the first problem as the reason.
    ASSERT_TRUE(graph) << (problems.empty() ? "" : problems.front());
    EXPECT_TRUE(problems.empty());
    ASSERT_TRUE(graph->Start(ship, "S"));
  }
  std::string State() const { return ship.currentState ? ship.currentState->name : "none"; }
};

TEST_F(StateMachine, ALaterRealStateWinsAndEveryTransitionIsStillTested) {
  struct Case {
    bool a, b, c;
    const char* after;
  };
  const Case cases[] = {
      {false, false, false, "S"},  // nothing true: stays
      {true, false, false, "P"},
      {false, true, false, "Q"},
      {true, true, false, "Q"},  // both real: the later one wins
      {true, true, true, "Q"},   // a later sentinel does not undo it
  };
  for (const Case& c : cases) {
    // The row before may have left the ship in P or Q, so each row is put back in S.
    ASSERT_TRUE(graph->Start(ship, "S"));
    ship.ran.clear();
    ship.asked.clear();
    ship.answers = {{"A", c.a}, {"B", c.b}, {"C", c.c}};
    // Traced for the last row: A points to P, B then replaces it with Q, and C gives the sentinel
    // R, which changes nothing, so the ship ends in Q.
    ship.UpdateState();
    EXPECT_EQ(State(), c.after) << c.a << c.b << c.c;
    // S's three transitions were all asked, whatever moved the ship first; and only S acted:
    // the new state's actions wait for the next frame.
    EXPECT_EQ(ship.asked, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 1}}));
    EXPECT_EQ(ship.ran, std::vector<std::string>{"s"});
  }
  // The last row left the ship in Q with only "s" recorded. This frame adds "q", the action that
  // was held back when the state changed.
  ship.UpdateState();
  EXPECT_EQ(ship.ran, (std::vector<std::string>{"s", "q"}));
}

TEST_F(StateMachine, SentinelsOnlyOrNoTransitionsNeverChangeTheState) {
  ship.answers = {{"C", true}};
  ASSERT_TRUE(graph->Start(ship, "Q"));  // both of C's targets are the sentinel
  // Both answers are tried, since the true and the false target take separate paths to the same
  // sentinel.
  for (bool c : {true, false, true}) {
    ship.answers["C"] = c;
    ship.UpdateState();
    EXPECT_EQ(State(), "Q");
  }
  ASSERT_TRUE(graph->Start(ship, "P"));  // no transitions at all
  for (int i = 0; i < 3; ++i) ship.UpdateState();
  EXPECT_EQ(State(), "P");
  // The frames spent in Q are still in the record, so only the "p" entries are counted, one for
  // each update.
  EXPECT_EQ(std::count(ship.ran.begin(), ship.ran.end(), "p"), 3);

  // The sentinel is not somewhere a ship can be put, and an empty target leaves it be.
  EXPECT_FALSE(graph->Start(ship, "R"));
  EXPECT_FALSE(graph->Start(ship, "Nowhere"));
  EXPECT_EQ(State(), "P");
  ship.TransitionToState(nullptr);
  EXPECT_EQ(State(), "P");
  // A ship with no state does nothing.
  TestShip idle;
  idle.UpdateState();
  EXPECT_TRUE(idle.ran.empty());
}

TEST_F(StateMachine, BehavioursPluggedInLaterReachGraphsAlreadyLoaded) {
  StateKinds k;
  // Declares the name only. A graph may use the kind from now on, and its function can follow
  // later.
  k.AddAction("Later");
  k.AddDecision("LaterToo");
  // Compares addresses: declaring a name again must return the same entry, because loaded graphs
  // point at it.
  EXPECT_EQ(&k.AddAction("Later"), k.FindAction("Later"));  // declared once
  std::vector<std::string> p;
  auto g = StateGraphFromJson(Json::parse(R"({"remainState": "R",
      "actions": {"a": {"kind": "Later"}}, "decisions": {"d": {"kind": "LaterToo"}},
      "states": {"S": {"actions": ["a"], "transitions": [{"_decision": "d", "_trueState": "T", "_falseState": "R"}]},
                 "T": {}}})"),
                              k, p);
  ASSERT_TRUE(g);
  TestShip s;
  ASSERT_TRUE(g->Start(s, "S"));
  s.UpdateState();  // nothing plugged in: the action does nothing, the decision says no
  EXPECT_TRUE(s.ran.empty());
  EXPECT_EQ(s.currentState->name, "S");
  // The graph was loaded before this and is not loaded again. It sees the function because its
  // action refers to the kind and does not hold a function of its own.
  EXPECT_TRUE(k.PlugAction("Later", Record));
  EXPECT_TRUE(k.PlugDecision("LaterToo", [](const Decision&, StateController&) { return true; }));
  // A function can be plugged only into a declared name; an unknown one is reported by false and
  // not added.
  EXPECT_FALSE(k.PlugAction("NeverDeclared", Record));
  // In one frame the old state's action runs and the decision then moves the ship, so both "a" and
  // the change to T show at once.
  s.UpdateState();
  EXPECT_EQ(s.ran, std::vector<std::string>{"a"});
  EXPECT_EQ(s.currentState->name, "T");
}

TEST(StateGraphFile, TheShippedGraphHasItsFiveStatesAndTheKindsNamed) {
  auto g = LoadStateGraph(ShippedStateGraphPath());
  ASSERT_TRUE(g);
  std::vector<std::string> names;
  for (const ShipState& s : g->states) names.push_back(s.name);
  // Compares the whole list, so a missing, extra or reordered state fails. The sentinel is not
  // among the states and is checked separately.
  EXPECT_EQ(names, (std::vector<std::string>{"Chase", "Evade", "Leave", "Patrol", "Retreat"}));
  EXPECT_EQ(g->remainState()->name, "RemainInState");
  const uint32_t evadeMask = g->FindAction("Evade")->layerMask;
  EXPECT_TRUE(evadeMask & Layers::Mask(Layers::Ship));
  EXPECT_TRUE(evadeMask & Layers::Mask(Layers::Shield));  // the probes discount the ship's own
  EXPECT_TRUE(evadeMask & Layers::Mask(Layers::Voxel));
  EXPECT_FALSE(evadeMask & Layers::Mask(Layers::Weapon));
  EXPECT_TRUE(g->FindDecision("ObstacleAhead")->layerMask & Layers::Mask(Layers::Obstacle));
  // Every kind it names is one of the ships' kinds, and each state's targets exist.
  for (const ShipAction& a : g->actions) EXPECT_EQ(a.kind, StateKinds::Ships().FindAction(a.kind->name));
  for (const ShipState& s : g->states)
    for (const Transition& t : s.transitions) {
      EXPECT_TRUE(t._decision && t._trueState && t._falseState) << s.name;
    }
  // The unconditional decision is the one behaviour the kinds carry from the start.
  TestShip ship;
  ASSERT_TRUE(g->Start(ship, "Evade"));
  // Decisions with nothing plugged in say no, so the move from Evade to Patrol in a single frame
  // has to come from the unconditional one.
  ship.UpdateState();
  EXPECT_EQ(ship.currentState->name, "Patrol");
}

TEST(StateGraphFile, FaultsAreRefusedNamingTheMember) {
  StateKinds kinds = TestKinds();
  // The only kind here that requires a mask, named by its member; the rows on missing masks and
  // unknown layers depend on it.
  kinds.AddAction("Masked", "_avoidLayerMask", Record);
  struct Case {
    const char* what;
    const char* json;
    // The text begins with the path to the faulty member, with list positions counted from 0, so
    // "Planet" in ["Ship", "Planet"] is reported at [1].
    const char* expected;  // in one of the problems
  };
  const Case cases[] = {
      {"unknown action kind", R"({"remainState": "R", "actions": {"a": {"kind": "Dance"}}, "states": {"S": {}}})",
       "actions.a.kind: unknown kind \"Dance\""},
      {"unknown decision kind",
       R"({"remainState": "R", "decisions": {"d": {"kind": "Guess"}}, "states": {"S": {}}})",
       "decisions.d.kind: unknown kind \"Guess\""},
      {"kind missing", R"({"remainState": "R", "actions": {"a": {}}, "states": {"S": {}}})",
       "actions.a: member \"kind\" is missing"},
      {"no remainState", R"({"states": {"S": {}}})", "graph: member \"remainState\" is missing"},
      {"remainState is a state", R"({"remainState": "S", "states": {"S": {}}})",
       "states.S: is the remainState"},
      {"missing target",
       R"({"remainState": "R", "decisions": {"d": {"kind": "Answer"}},
           "states": {"S": {"transitions": [{"_decision": "d", "_trueState": "T", "_falseState": "R"}]}}})",
       "states.S.transitions[0]._trueState: no state named \"T\""},
      {"target not set",
       R"({"remainState": "R", "decisions": {"d": {"kind": "Answer"}},
           "states": {"S": {"transitions": [{"_decision": "d", "_trueState": "S"}]}}})",
       "states.S.transitions[0]: member \"_falseState\" is missing"},
      {"unknown decision",
       R"({"remainState": "R", "states": {"S": {"transitions": [{"_decision": "x", "_trueState": "S", "_falseState": "S"}]}}})",
       "states.S.transitions[0]._decision: no decision named \"x\""},
      {"unknown action", R"({"remainState": "R", "states": {"S": {"actions": ["run"]}}})",
       "states.S.actions[0]: no action named \"run\""},
      {"mask missing", R"({"remainState": "R", "actions": {"a": {"kind": "Masked"}}, "states": {"S": {}}})",
       "actions.a: Masked needs its mask \"_avoidLayerMask\""},
      {"bad layer",
       R"({"remainState": "R", "actions": {"a": {"kind": "Masked", "_avoidLayerMask": ["Ship", "Planet"]}}, "states": {"S": {}}})",
       "actions.a._avoidLayerMask[1]: no layer named \"Planet\""},
      {"no states", R"({"remainState": "R", "states": {}})", "states: a graph needs at least one state"},
      {"not an object", R"([1, 2])", "graph: expected an object, found array"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    EXPECT_FALSE(StateGraphFromJson(Json::parse(c.json), kinds, problems)) << c.what;
    // One fault may bring further problems with it, so the expected text may be in any of them and
    // not just the first.
    const bool found = std::any_of(problems.begin(), problems.end(),
                                   [&](const std::string& p) { return p.find(c.expected) != std::string::npos; });
    EXPECT_TRUE(found) << c.what << ": " << (problems.empty() ? "(no problems)" : problems.front());
  }

  // A stray member is reported but the graph is kept; masks take numbers too.
  std::vector<std::string> problems;
  auto g = StateGraphFromJson(Json::parse(R"({"remainState": "R", "colour": 1,
      "actions": {"a": {"kind": "Masked", "_avoidLayerMask": [8, "Voxel"], "speed": 3}}, "states": {"S": {}}})"),
                              kinds, problems);
  ASSERT_TRUE(g);
  // The list mixes a layer number with a layer name, and the mask is the union of both bits.
  EXPECT_EQ(g->FindAction("a")->layerMask, Layers::Mask(8) | Layers::Mask(Layers::Voxel));
  // Exactly two, in this order: the graph's own members are reported before those of its actions.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("graph: unknown member \"colour\""), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("actions.a: unknown member \"speed\""), std::string::npos) << problems[1];
}

TEST(StateGraphFile, FilesThatCannotBeReadAreRefused) {
  const auto dir = std::filesystem::temp_directory_path() / "vc_state_graph_test";
  std::filesystem::create_directories(dir);
  // The text stops where a value should follow. The stream is a temporary that closes at the end
  // of this statement, so the text is written out before the file is loaded.
  std::ofstream(dir / "broken.json") << "{ \"remainState\": ";
  EXPECT_FALSE(LoadStateGraph((dir / "broken.json").string()));
  EXPECT_FALSE(LoadStateGraph((dir / "missing.json").string()));
  // The path exists but cannot be read as a file, a different case from the missing one above.
  EXPECT_FALSE(LoadStateGraph(dir.string()));  // a folder
  std::filesystem::remove_all(dir);
}

}  // namespace
