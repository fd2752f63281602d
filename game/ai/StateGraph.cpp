/*
 * Turns a JSON description of ship states into a linked graph, and puts ships on their starting
 * state. LoadStateGraph reads and parses the file, then StateGraphFromJson builds the graph with
 * GraphReader, which checks each member and collects problems. Actions and decisions are read
 * first, then the names of the states, then their contents, because the links are plain pointers
 * found by name. One error discards the whole graph, while a note only ends up as a warning. Ships
 * keep pointers into the graph, so it has to outlive them.
 */
#include "game/ai/StateGraph.h"

#include <utility>

#include "engine/codec/FileRead.h"
#include "engine/core/Log.h"
#include "game/foundation/Layers.h"

namespace Quillon::AI {

using engine::codec::Json;
using engine::codec::JsonTypeName;

// The sentinel is tried first, so a transition can name it just like an ordinary state. An unknown
// name gives null, which the reader turns into an error.
const ShipState* StateGraph::Find(std::string_view name) const {
  if (name == remain.name) return &remain;
  for (const ShipState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

const ShipAction* StateGraph::FindAction(std::string_view name) const {
  for (const ShipAction& a : actions)
    if (a.name == name) return &a;
  return nullptr;
}

const Decision* StateGraph::FindDecision(std::string_view name) const {
  for (const Decision& d : decisions)
    if (d.name == name) return &d;
  return nullptr;
}

bool StateGraph::Start(StateController& ship, std::string_view start) const {
  const ShipState* s = Find(start);
  // The sentinel has nothing to run, so a ship may not start on it. On failure the ship is left as
  // it was. On success both pointers are set together, because TransitionToState recognises the
  // sentinel by its address in this graph.
  if (!s || s == &remain) return false;
  ship.remainState = &remain;
  ship.currentState = s;
  return true;
}

std::string ShippedStateGraphPath() { return VC_SOURCE_DIR "/assets/ai/ship_states.json"; }

namespace {

// The layer names a mask in the file may use. A layer that is not listed here can still be given
// by its number.
constexpr std::pair<std::string_view, int> kLayerNames[] = {
    {"IgnoreRaycast", Layers::IgnoreRaycast}, {"Voxel", Layers::Voxel},
    {"Interface", Layers::Interface},         {"Obstacle", Layers::Obstacle},
    {"Ship", Layers::Ship},                   {"Weapon", Layers::Weapon},
    {"VoxelPiece", Layers::VoxelPiece},       {"Shield", Layers::Shield},
    {"Creature", Layers::Creature},           {"PlanetaryShield", Layers::PlanetaryShield},
};

class GraphReader {
 public:
  explicit GraphReader(std::vector<std::string>& problems) : problems_(problems) {}

  // Set by Error and left alone by Note. Reading goes on after an error, so one load can report
  // several mistakes, and the caller checks this flag at the end.
  bool failed = false;

  void Error(const std::string& where, const std::string& what) {
    failed = true;
    problems_.push_back(where + ": " + what);
  }
  void Note(const std::string& where, const std::string& what) { problems_.push_back(where + ": " + what); }

  // Lists members of `object` outside `known` as unused.
  void Unused(const Json& object, const std::string& where, std::initializer_list<std::string_view> known,
              std::string_view extra = {}) {
    for (const auto& item : object.items()) {
      bool ok = !extra.empty() && item.key() == extra;
      for (std::string_view k : known) ok = ok || item.key() == k;
      if (!ok) Note(where, "unknown member \"" + item.key() + "\" is not read");
    }
  }

  // Null means there is nothing to read. A missing optional member gives it silently, but a member
  // of the wrong type is an error even when it is optional.
  const Json* Object(const Json& parent, const char* key, const std::string& where, bool required) {
    auto it = parent.find(key);
    if (it == parent.end()) {
      if (required) Error(where, "member \"" + std::string(key) + "\" is missing");
      return nullptr;
    }
    if (!it->is_object()) {
      Error(Join(where, key), "expected an object, found " + JsonTypeName(*it));
      return nullptr;
    }
    return &*it;
  }

  bool String(const Json& parent, const char* key, const std::string& where, std::string& out) {
    auto it = parent.find(key);
    if (it == parent.end()) {
      Error(where, "member \"" + std::string(key) + "\" is missing");
      return false;
    }
    if (!it->is_string()) {
      Error(Join(where, key), "expected a string, found " + JsonTypeName(*it));
      return false;
    }
    out = it->get<std::string>();
    return true;
  }

  // A bare number is the finished mask, while a number inside a list is a layer index. So 3
  // selects layers 0 and 1, but [3] gives 1 << 3 = 8, layer 3 alone. An empty list gives 0, and a
  // negative bare number is an error.
  uint32_t Mask(const Json& value, const std::string& where) {
    if (value.is_number_unsigned()) return value.get<uint32_t>();
    if (!value.is_array()) {
      Error(where, "expected a list of layer names or numbers, found " + JsonTypeName(value));
      return 0;
    }
    uint32_t mask = 0;
    for (size_t i = 0; i < value.size(); ++i) {
      const Json& v = value[i];
      const std::string at = where + "[" + std::to_string(i) + "]";
      // The range is checked before the shift, since shifting a 32-bit value by 32 or more is
      // undefined.
      if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 31) {
        mask |= 1u << v.get<int64_t>();
      } else if (v.is_string()) {
        bool found = false;
        for (const auto& [name, layer] : kLayerNames)
          if (name == v.get<std::string>()) {
            mask |= Layers::Mask(layer);
            found = true;
          }
        if (!found) Error(at, "no layer named \"" + v.get<std::string>() + "\"");
      } else {
        Error(at, "expected a layer name or a number from 0 to 31, found " + v.dump());
      }
    }
    return mask;
  }

  template <class Item, class Kind, class FindKind>
  void Assets(const Json* list, const char* section, std::deque<Item>& out, FindKind&& findKind) {
    if (!list) return;
    for (const auto& item : list->items()) {
      const std::string where = std::string(section) + "." + item.key();
      const Json& j = item.value();
      if (!j.is_object()) {
        Error(where, "expected an object, found " + JsonTypeName(j));
        continue;
      }
      // The asset is added before its kind is checked, so one with a bad kind can still be found
      // by name and the states using it do not report it again. States will point at these items;
      // a deque keeps their addresses when it grows at the end.
      Item& asset = out.emplace_back();
      asset.name = item.key();
      std::string kindName;
      if (!String(j, "kind", where, kindName)) continue;
      const Kind* kind = findKind(kindName);
      if (!kind) {
        Error(where + ".kind", "unknown kind \"" + kindName + "\"");
        continue;
      }
      asset.kind = kind;
      // Only a kind that names a mask member needs one, and for that kind leaving it out is an
      // error.
      if (!kind->maskMember.empty()) {
        auto m = j.find(kind->maskMember);
        if (m == j.end())
          Error(where, kindName + " needs its mask \"" + kind->maskMember + "\"");
        else
          asset.layerMask = Mask(*m, where + "." + kind->maskMember);
      }
      Unused(j, where, {"kind"}, kind->maskMember);
    }
  }

  static std::string Join(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
  }

 private:
  std::vector<std::string>& problems_;
};

}  // namespace

std::unique_ptr<StateGraph> StateGraphFromJson(const Json& json, const StateKinds& kinds,
                                               std::vector<std::string>& problems) {
  GraphReader r(problems);
  if (!json.is_object()) {
    r.Error("graph", "expected an object, found " + JsonTypeName(json));
    return nullptr;
  }
  auto graph = std::make_unique<StateGraph>();
  r.Unused(json, "graph", {"remainState", "actions", "decisions", "states"});
  // An absent name has already been reported by String, so the second test only catches an empty
  // one.
  if (r.String(json, "remainState", "graph", graph->remain.name) && graph->remain.name.empty())
    r.Error("remainState", "the sentinel needs a name");

  r.Assets<ShipAction, ActionKind>(r.Object(json, "actions", "graph", false), "actions", graph->actions,
                                   [&](const std::string& k) { return kinds.FindAction(k); });
  r.Assets<Decision, DecisionKind>(r.Object(json, "decisions", "graph", false), "decisions", graph->decisions,
                                   [&](const std::string& k) { return kinds.FindDecision(k); });

  const Json* states = r.Object(json, "states", "graph", true);
  if (states && states->empty()) r.Error("states", "a graph needs at least one state");
  if (!states) return nullptr;
  // Every state exists before any transition points at one.
  for (const auto& item : states->items()) {
    // Find returns the sentinel first, so a state sharing its name could never be reached.
    if (item.key() == graph->remain.name)
      r.Error("states." + item.key(), "is the remainState; the sentinel has no actions or transitions");
    graph->states.emplace_back().name = item.key();
  }
  size_t index = 0;
  for (const auto& item : states->items()) {
    // The second pass walks the same unchanged object in the same order, so the running index
    // matches each entry with the state created for it above.
    ShipState& state = graph->states[index++];
    const std::string where = "states." + item.key();
    const Json& j = item.value();
    if (!j.is_object()) {
      r.Error(where, "expected an object, found " + JsonTypeName(j));
      continue;
    }
    r.Unused(j, where, {"actions", "transitions", "sceneGizmoColour"});
    if (auto a = j.find("actions"); a != j.end()) {
      if (!a->is_array()) r.Error(where + ".actions", "expected a list of action names, found " + JsonTypeName(*a));
      for (size_t i = 0; a->is_array() && i < a->size(); ++i) {
        const Json& name = (*a)[i];
        const std::string at = where + ".actions[" + std::to_string(i) + "]";
        const ShipAction* action = name.is_string() ? graph->FindAction(name.get<std::string>()) : nullptr;
        if (!name.is_string())
          r.Error(at, "expected an action name, found " + JsonTypeName(name));
        else if (!action)
          r.Error(at, "no action named \"" + name.get<std::string>() + "\"");
        else
          state.actions.push_back(action);
      }
    }
    if (auto t = j.find("transitions"); t != j.end()) {
      if (!t->is_array()) r.Error(where + ".transitions", "expected a list, found " + JsonTypeName(*t));
      for (size_t i = 0; t->is_array() && i < t->size(); ++i) {
        const Json& tj = (*t)[i];
        const std::string at = where + ".transitions[" + std::to_string(i) + "]";
        if (!tj.is_object()) {
          r.Error(at, "expected an object, found " + JsonTypeName(tj));
          continue;
        }
        r.Unused(tj, at, {"_decision", "_trueState", "_falseState"});
        Transition tr;
        std::string name;
        // String reports a missing or mistyped member itself; the lookup runs only after it
        // succeeds, so each mistake gives one message.
        if (r.String(tj, "_decision", at, name) && !(tr._decision = graph->FindDecision(name)))
          r.Error(at + "._decision", "no decision named \"" + name + "\"");
        for (auto [key, slot] : {std::pair{"_trueState", &tr._trueState}, std::pair{"_falseState", &tr._falseState}})
          if (r.String(tj, key, at, name) && !(*slot = graph->Find(name)))
            r.Error(at + "." + key, "no state named \"" + name + "\"");
        // Added even with unresolved links, since those have marked the graph as failed and it
        // will be dropped.
        state.transitions.push_back(tr);
      }
    }
    if (auto c = j.find("sceneGizmoColour"); c != j.end()) {
      // The colour is only for debug drawing, so a bad one is noted and does not cost the graph.
      auto colour = engine::codec::JsonTo<std::vector<float>>(*c, where + ".sceneGizmoColour");
      if (colour && colour.Value().size() == 4)
        state.sceneGizmoColour = {colour.Value()[0], colour.Value()[1], colour.Value()[2], colour.Value()[3]};
      else
        r.Note(where + ".sceneGizmoColour", "expected four numbers (RGBA); kept grey");
    }
  }
  if (r.failed) return nullptr;
  return graph;
}

std::unique_ptr<StateGraph> LoadStateGraph(const std::string& path, const StateKinds& kinds) {
  auto text = engine::codec::ReadFileText(path, engine::codec::kMaxDataFileBytes);
  if (!text) {
    engine::Log::Error("StateGraph: {}", text.Error());
    return nullptr;
  }
  auto json = engine::codec::ParseJson(text.Value());
  if (!json) {
    engine::Log::Error("StateGraph '{}': {}", path, json.Error());
    return nullptr;
  }
  std::vector<std::string> problems;
  auto graph = StateGraphFromJson(json.Value(), kinds, problems);
  // A graph that came back can only have notes against it, hence warnings. Without one, the whole
  // list is logged as errors, notes included.
  for (const std::string& p : problems) {
    if (graph)
      engine::Log::Warn("StateGraph '{}': {}", path, p);
    else
      engine::Log::Error("StateGraph '{}': {}", path, p);
  }
  if (!graph) {
    engine::Log::Error("StateGraph '{}': not used", path);
    return nullptr;
  }
  graph->source = path;
  return graph;
}

}  // namespace Quillon::AI
