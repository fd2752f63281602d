/*
 * Turns scenario text into a ScenarioData and that data into a tree of scene objects.
 * ParseScenario reads and checks the JSON: a text that is not a JSON object with a "bodies" array
 * fails, while a bad entry or value costs just itself and is noted in data.warnings.
 * LoadScenarioFile puts a file read and logging around it, and DefaultTestScenario builds the same
 * data by hand. BuildScenarioInto then creates everything under one root, straight away for
 * BuildScenario or on demand through MakeScenarioTemplate. Ships come last: they are handed to a
 * ScenarioShips component whose Start places them.
 */
#include "game/content/Scenario.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/codec/FileRead.h"
#include "engine/codec/Json.h"
#include "engine/render/Camera.h"
#include "game/ai/AIManager.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Ship.h"
#include "game/content/Planets.h"
#include "game/machineworld/MachineworldContent.h"
#include "game/foundation/Poolable.h"
#include "game/gates/GateContent.h"
#include "game/playarea/PlayAreaContent.h"
#include "game/playarea/SceneSettings.h"
#include "game/playarea/BlackHoleSystem.h"
#include "game/playarea/ScenerySpawner.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/voxel/VoxelSpawner.h"

namespace {
using engine::codec::Fail;
using engine::codec::Json;

// Returns the path to open, or an empty string when there is none; callers test for empty. The
// scenario's own folder is tried before the generated planet folder, so a scenario can ship its
// own image under the name of a game one.
std::string Resolve(const std::string& value, const std::string& base, std::vector<std::string>& warnings,
                    const std::string& what) {
  namespace fs = std::filesystem;
  // An absent key arrives here as an empty string and gives no warning, since most images are
  // optional; the required map gets its warning from the caller.
  if (value.empty()) return {};
  const fs::path p(value);
  // Scenario files travel between players: they read their own folder and the game's content,
  // never a file elsewhere on the machine.
  const fs::path normal = p.lexically_normal();
  // The ".." test needs the normalised path: "a/../../x.png" becomes "../x.png" and is refused,
  // while "a/../x.png" becomes "x.png" and passes. The root tests cover Windows forms such as
  // "C:x.png", which has a drive but is not absolute.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory() || (!normal.empty() && *normal.begin() == "..")) {
    warnings.push_back(what + ": " + value + " lies outside the scenario's folder; not read");
    return {};
  }
  // With an error code, exists() reports a failed lookup as false instead of throwing, so an
  // unreadable folder ends in the warning below.
  std::error_code ec;
  if (!base.empty() && fs::exists(fs::path(base) / p, ec)) return (fs::path(base) / p).string();
  const fs::path generated = fs::path(Planets::GeneratedPlanetFolder()) / p;
  if (fs::exists(generated, ec)) return generated.string();
  warnings.push_back(what + ": " + value + " not found");
  return {};
}

// What the physics and the play area can take; scenario files come from players and modders.
constexpr float kMaxCoordinate = 4000.0f;  // the tap field's half size
// A body outside this range is dropped, not clamped; both ends are allowed.
constexpr float kMinScale = 0.05f, kMaxScale = 8.0f;
constexpr float kMaxSpeed = 100.0f;         // Box2D's cap at the fixed step
constexpr float kMaxSpin = 720.0f;          // degrees a second
constexpr float kMinCameraSize = 8.0f, kMaxCameraSize = 2000.0f;
// This limit, like the later ones for asteroids, scenery, black holes and gates, counts accepted
// entries, so skipped ones use up no room.
constexpr size_t kMaxBodies = 64;
// Centres closer than this are one body on top of another: Box2D would grind on the overlap.
constexpr float kMinSeparation = 1.0f;

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Writes `out` only when the whole pair is good, so a caller's default survives a bad value.
// Anything but exactly two numbers is refused.
bool ReadVec2(const Json& j, glm::vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  const glm::vec2 v(j[0].get<double>(), j[1].get<double>());
  // Checked after the narrowing to float: 1e300 is a fine double but turns infinite here.
  if (!Finite(v)) return false;
  out = v;
  return true;
}

// True means a value was read and stored. False covers both an absent key, which is silent, and a
// bad one, which warns; either way `out` keeps its default. Callers chain their range check behind
// it with &&, so the check runs on values from the file and not on defaults.
bool ReadFloat(const Json& obj, const char* key, float& out, std::vector<std::string>& warnings, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return false;
  if (!it->is_number()) {
    warnings.push_back(where + ": \"" + key + "\" is not a number; default kept");
    return false;
  }
  const float v = static_cast<float>(it->get<double>());
  // A number such as 1e40 parses as a double but overflows float, and is caught here before it can
  // reach the physics.
  if (!std::isfinite(v)) {
    warnings.push_back(where + ": \"" + key + "\" is not a finite number; default kept");
    return false;
  }
  out = v;
  return true;
}

// A key that is absent and one that holds something other than a string both give an empty string,
// so callers cannot tell them apart.
std::string ReadString(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Builds an entry for a planet of the generated folder: asset "moon_64" gives "moon_64_map.png",
// "moon_64_colour.png" and so on. The paths do not go through Resolve, so a missing file shows up
// when the body is built.
ScenarioBody Shipped(const char* name, const char* asset, glm::vec2 pos, float scale, float rotation = 0.0f,
                     const char* orbit = "") {
  const std::string folder = Planets::GeneratedPlanetFolder() + "/";
  ScenarioBody b;
  b.name = name;
  b.map = folder + asset + "_map.png";
  b.colour = folder + asset + "_colour.png";
  b.cracks = folder + asset + "_cracks.png";
  b.shatter = folder + asset + "_shatter.png";
  b.position = pos;
  b.scale = scale;
  b.rotation = rotation;
  b.orbit = orbit;
  return b;
}
constexpr float kMinBorderSize = 0.2f, kMaxBorderSize = 16.0f;
constexpr size_t kMaxAsteroids = 200;
constexpr size_t kMaxScenery = 4;
constexpr size_t kMaxBlackHoles = 4;

// Takes three or four numbers; with three, alpha stays 1. Values are clamped and not refused, so
// [2, 0.5, -1] becomes (1, 0.5, 0, 1). A wrong shape or a non-finite entry leaves `out` as it was.
bool ReadColour(const Json& j, glm::vec4& out) {
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
  glm::vec4 c(0.0f, 0.0f, 0.0f, 1.0f);
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    c[static_cast<int>(i)] = static_cast<float>(j[i].get<double>());
    if (!std::isfinite(c[static_cast<int>(i)])) return false;
  }
  out = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
  return true;
}

// The match is exact, including case. Any other value, even one that is not a string, sets
// Destruction and warns, so `out` is written on every path.
bool ReadInterface(const Json& j, UIType& out, std::vector<std::string>& warnings) {
  if (j == "Creation") {
    out = UIType::Creation;
    return true;
  }
  if (j == "Destruction") {
    out = UIType::Destruction;
    return true;
  }
  warnings.push_back("\"interface\" must be \"Destruction\" or \"Creation\"; Destruction used");
  out = UIType::Destruction;
  return false;
}

// Fills data.settings and may also set data.uiType. Each setting falls back on its own, so one bad
// value does not lose the others.
void ParseSettings(const Json& j, ScenarioData& data) {
  auto& w = data.warnings;
  if (!j.is_object()) {
    w.push_back("\"settings\" must be an object; defaults kept");
    return;
  }
  ScenarioSettingsData& s = data.settings;
  // ReadFloat has already stored the value when the range test runs, so an out-of-range size has
  // to be put back to 1 by hand.
  if (ReadFloat(j, "borderSize", s.borderSize, w, "settings") &&
      !(s.borderSize >= kMinBorderSize && s.borderSize <= kMaxBorderSize)) {
    w.push_back("settings: \"borderSize\" must be from 0.2 to 16; 1 used");
    s.borderSize = 1.0f;
  }
  if (auto o = j.find("offset"); o != j.end() && !ReadVec2(*o, s.offset))
    w.push_back("settings: \"offset\" must be [x, y]; origin used");
  // One axis past the limit resets both, so [5000, 10] gives the origin and not [0, 10].
  if (std::fabs(s.offset.x) > kMaxCoordinate || std::fabs(s.offset.y) > kMaxCoordinate) s.offset = glm::vec2(0.0f);
  const char* names[3] = {"spaceColour1", "spaceColour2", "spaceColour3"};
  for (int i = 0; i < 3; ++i)
    if (auto c = j.find(names[i]); c != j.end() && !ReadColour(*c, s.spaceColours[i]))
      w.push_back(std::string("settings: \"") + names[i] + "\" must be [r, g, b]; the background's own colour kept");
  // ParseScenario reads the top-level "interface" before the settings, so a value given here
  // replaces that one.
  if (auto it = j.find("interface"); it != j.end()) ReadInterface(*it, data.uiType, w);
}

// Position is the one value an asteroid must have; without a good one it is skipped. The others
// fall back to a default or are brought into range. Warnings number asteroids by their place in
// the file, counting the skipped ones.
void ParseAsteroids(const Json& j, ScenarioData& data) {
  auto& w = data.warnings;
  if (!j.is_array()) {
    w.push_back("\"asteroids\" must be an array; none made");
    return;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string where = "asteroid " + std::to_string(i);
    const Json& a = j[i];
    if (!a.is_object()) {
      w.push_back(where + " is not an object; skipped");
      continue;
    }
    // Stops at the first entry past the limit, so a huge list gives one warning and not one for
    // each extra rock.
    if (data.asteroids.size() >= kMaxAsteroids) {
      w.push_back("more than " + std::to_string(kMaxAsteroids) + " asteroids; the rest are skipped");
      break;
    }
    ScenarioAsteroid rock;
    AsteroidSize size = AsteroidSize::Medium;
    if (auto sz = a.find("size"); sz != a.end() && !(sz->is_string() && ParseAsteroidSize(sz->get<std::string>(), size)))
      w.push_back(where + ": \"size\" must be \"Small\", \"Medium\" or \"Large\"; Medium used");
    // Kept as a plain int in the data; BuildScenarioInto casts it back to AsteroidSize to pick the
    // template.
    rock.size = static_cast<int>(size);
    if (auto p = a.find("position"); p == a.end() || !ReadVec2(*p, rock.position)) {
      w.push_back(where + ": needs a \"position\" [x, y]; skipped");
      continue;
    }
    if (std::fabs(rock.position.x) > kMaxCoordinate || std::fabs(rock.position.y) > kMaxCoordinate) {
      w.push_back(where + ": \"position\" is outside the play field (±4000); skipped");
      continue;
    }
    // Brings the angle within one turn and keeps its sign: 725 becomes 5 and -370 becomes -10.
    if (ReadFloat(a, "rotation", rock.rotation, w, where)) rock.rotation = std::fmod(rock.rotation, 360.0f);
    if (auto v = a.find("velocity"); v != a.end() && !ReadVec2(*v, rock.velocity))
      w.push_back(where + ": \"velocity\" must be [x, y]; at rest");
    // Slows the rock but keeps its direction: (300, 400) has length 500 and becomes (60, 80). A
    // zero velocity never gets to normalize, which would divide by zero.
    if (glm::length(rock.velocity) > kMaxSpeed) rock.velocity = glm::normalize(rock.velocity) * kMaxSpeed;
    // copysign keeps the direction of the spin, so -1000 becomes -720.
    if (ReadFloat(a, "angularVelocity", rock.angularVelocity, w, where) && std::fabs(rock.angularVelocity) > kMaxSpin)
      rock.angularVelocity = std::copysign(kMaxSpin, rock.angularVelocity);
    data.asteroids.push_back(rock);
  }
}

// An entry needs both a mask file that exists and at least one known element; lacking either, it
// is skipped. The mask is only located here, and BuildScenarioInto loads it.
void ParseScenery(const Json& j, ScenarioData& data, const std::string& base) {
  auto& w = data.warnings;
  if (!j.is_array()) {
    w.push_back("\"scenery\" must be an array; none made");
    return;
  }
  namespace fs = std::filesystem;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string where = "scenery " + std::to_string(i);
    const Json& e = j[i];
    if (!e.is_object()) {
      w.push_back(where + " is not an object; skipped");
      continue;
    }
    if (data.scenery.size() >= kMaxScenery) {
      w.push_back("more than " + std::to_string(kMaxScenery) + " scenery masks; the rest are skipped");
      break;
    }
    ScenarioScenery sc;
    const std::string mask = ReadString(e, "mask");
    std::error_code ec;
    if (!mask.empty()) {
      const fs::path p(mask);
      if (p.is_absolute() && fs::exists(p, ec)) sc.mask = mask;
      else if (!base.empty() && fs::exists(fs::path(base) / p, ec)) sc.mask = (fs::path(base) / p).string();
      else if (fs::exists(fs::path(PlayAreaContent::GeneratedSceneryFolder()) / p, ec))
        sc.mask = (fs::path(PlayAreaContent::GeneratedSceneryFolder()) / p).string();
    }
    // Reached both when "mask" is absent and when no file of that name was found; the warning
    // shows the name as written.
    if (sc.mask.empty()) {
      w.push_back(where + ": no readable \"mask\" (" + mask + "); skipped");
      continue;
    }
    // Elements are checked one by one, so a misspelt name costs only itself. The names are stored,
    // and BuildScenarioInto looks them up again when it fills the spawner.
    if (auto el = e.find("elements"); el != e.end() && el->is_array())
      for (const Json& n : *el) {
        if (n.is_string() && PlayAreaContent::SceneryElement(n.get<std::string>())) sc.elements.push_back(n.get<std::string>());
        else w.push_back(where + ": unknown scenery element " + n.dump() + "; left out");
      }
    if (sc.elements.empty()) {
      w.push_back(where + ": no known \"elements\"; skipped");
      continue;
    }
    data.scenery.push_back(std::move(sc));
  }
}

void ParseBlackHoles(const Json& j, ScenarioData& data) {
  auto& w = data.warnings;
  if (!j.is_array()) {
    w.push_back("\"blackHoles\" must be an array; none made");
    return;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string where = "black hole " + std::to_string(i);
    const Json& b = j[i];
    if (data.blackHoles.size() >= kMaxBlackHoles) {
      w.push_back("more than " + std::to_string(kMaxBlackHoles) + " black holes; the rest are skipped");
      break;
    }
    ScenarioBlackHole hole;
    // The order of these tests matters: b["position"] on a const object needs the key to be there,
    // so the object and contains() checks must come first.
    if (!b.is_object() || !b.contains("position") || !ReadVec2(b["position"], hole.position) ||
        std::fabs(hole.position.x) > kMaxCoordinate || std::fabs(hole.position.y) > kMaxCoordinate) {
      w.push_back(where + ": needs a \"position\" [x, y] in the play field; skipped");
      continue;
    }
    // Written as "not inside the range" and applied only to a size that was read; an out-of-range
    // size keeps the hole and falls back to 150.
    if (ReadFloat(b, "size", hole.size, w, where) && !(hole.size >= 40.0f && hole.size <= 1000.0f)) {
      w.push_back(where + ": \"size\" must be from 40 to 1000; 150 used");
      hole.size = 150.0f;
    }
    data.blackHoles.push_back(hole);
  }
}
constexpr size_t kMaxGates = 16;
constexpr size_t kMaxBattleshipStarts = 16;

// A gate needs a position within the field; its rotation is optional.
void ParseGates(const Json& j, ScenarioData& data) {
  if (!j.is_array()) {
    data.warnings.push_back("\"gates\" must be an array; no gates made");
    return;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string where = "gate " + std::to_string(i);
    if (data.gates.size() >= kMaxGates) {
      data.warnings.push_back("more than " + std::to_string(kMaxGates) + " gates; the rest are skipped");
      break;
    }
    const Json& g = j[i];
    ScenarioGate gate;
    if (!g.is_object() || !g.contains("position") || !ReadVec2(g["position"], gate.position) ||
        std::fabs(gate.position.x) > kMaxCoordinate || std::fabs(gate.position.y) > kMaxCoordinate) {
      data.warnings.push_back(where + ": needs \"position\" [x, y] in the play field; skipped");
      continue;
    }
    // The result can be ignored: an absent or bad rotation leaves the gate's default, and a bad
    // one has already warned.
    ReadFloat(g, "rotation", gate.rotation, data.warnings, where);
    data.gates.push_back(gate);
  }
}

// The presence of a "battleship" object is what switches it on; an empty one enables it with the
// default timer and no start points. BuildScenarioInto passes these values on with the gates.
void ParseBattleship(const Json& j, ScenarioData& data) {
  if (!j.is_object()) {
    data.warnings.push_back("\"battleship\" must be an object; no battleship");
    return;
  }
  ScenarioBattleship& b = data.battleship;
  b.enabled = true;
  // The pair is read into a local first, so a well-formed but badly ordered one, such as [30, 10],
  // leaves the default timer untouched.
  if (auto t = j.find("timer"); t != j.end()) {
    glm::vec2 timer{0.0f};
    if (ReadVec2(*t, timer) && timer.x >= 0.0f && timer.y >= timer.x && timer.y <= 3600.0f)
      b.timer = timer;
    else
      data.warnings.push_back("battleship \"timer\" must be [min, max] seconds, 0 <= min <= max <= 3600; 10..45 used");
  }
  if (auto s = j.find("start"); s != j.end()) {
    // Testing is_array() in the loop condition makes a wrong type run zero times and fall through
    // to the warning below. The limit counts accepted points; reading stops quietly once 16 are
    // held.
    for (size_t i = 0; s->is_array() && i < s->size() && b.start.size() < kMaxBattleshipStarts; ++i) {
      glm::vec2 p{0.0f};
      if (ReadVec2((*s)[i], p) && std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate)
        b.start.push_back(p);
      else
        data.warnings.push_back("battleship start " + std::to_string(i) + " must be [x, y] in the play field; skipped");
    }
    if (!s->is_array()) data.warnings.push_back("battleship \"start\" must be an array of [x, y]; the timer is used");
  }
}

}  // namespace

// Fails only for text that is not JSON, a top level that is not an object, or a missing "bodies"
// array. Everything else is collected in the result's warnings, which are not logged here, so a
// caller that parses text directly must look at them itself. `baseFolder` is where relative image
// paths are tried first; when empty, that step is left out.
engine::codec::Result<ScenarioData> ParseScenario(const std::string& jsonText, const std::string& baseFolder) {
  auto parsed = engine::codec::ParseJson(jsonText);
  if (!parsed) return Fail("scenario is not valid JSON: " + parsed.Error());
  const Json& j = parsed.Value();
  if (!j.is_object()) return Fail("scenario must be a JSON object");
  ScenarioData data;
  // Whatever a fresh ScenarioData holds, the bodies come from the file alone, and the limit and
  // overlap checks below count from zero.
  data.bodies.clear();
  if (auto n = ReadString(j, "name"); !n.empty()) data.name = n;
  data.title = ReadString(j, "title");
  // Extra entries after the third are ignored and alpha is always 1. Finite numbers outside 0 to 1
  // are clamped without a warning.
  if (auto it = j.find("background"); it != j.end()) {
    if (it->is_array() && it->size() >= 3 && (*it)[0].is_number() && (*it)[1].is_number() && (*it)[2].is_number()) {
      const glm::vec3 c((*it)[0].get<double>(), (*it)[1].get<double>(), (*it)[2].get<double>());
      if (std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z))
        data.background = glm::vec4(glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f)), 1.0f);
      else
        data.warnings.push_back("\"background\" must be finite; default kept");
    } else
      data.warnings.push_back("\"background\" must be [r, g, b]; default kept");
  }
  // A "camera" that is not an object is passed over and the defaults stay.
  if (auto it = j.find("camera"); it != j.end() && it->is_object()) {
    if (auto p = it->find("position"); p != it->end() && !ReadVec2(*p, data.cameraPosition))
      data.warnings.push_back("camera \"position\" must be [x, y]; default kept");
    // Here a position outside the field goes back to the origin, since a scenario can still run
    // with its camera moved; a body in such a place is dropped instead.
    if (std::fabs(data.cameraPosition.x) > kMaxCoordinate || std::fabs(data.cameraPosition.y) > kMaxCoordinate) {
      data.warnings.push_back("camera \"position\" is outside the play field; origin used");
      data.cameraPosition = glm::vec2(0.0f);
    }
    if (ReadFloat(*it, "size", data.cameraSize, data.warnings, "camera") &&
        !(data.cameraSize >= kMinCameraSize && data.cameraSize <= kMaxCameraSize)) {
      data.warnings.push_back("camera \"size\" must be from 8 to 2000; 180 used");
      data.cameraSize = 180.0f;
    }
  }
  if (auto it = j.find("interface"); it != j.end()) {
    if (*it == "Creation")
      data.uiType = UIType::Creation;
    else if (*it != "Destruction")
      data.warnings.push_back("\"interface\" must be \"Destruction\" or \"Creation\"; Destruction used");
  }
  // Only the form of each entry is checked here. Whether the faction and the named ship exist is
  // found out in PlaceScenarioShip, when the scene is running.
  if (auto ships = j.find("ships"); ships != j.end()) {
    if (!ships->is_array()) data.warnings.push_back("\"ships\" must be an array; no ships placed");
    for (size_t i = 0; ships->is_array() && i < ships->size(); ++i) {
      const Json& e = (*ships)[i];
      const std::string where = "ship " + std::to_string(i);
      ScenarioShip ship;
      // A whole number must be written as one: 3 is accepted, but 3.0 counts as a floating-point
      // number and skips the ship.
      if (!e.is_object() || !e.contains("faction") || !e["faction"].is_number_integer()) {
        data.warnings.push_back(where + ": needs a whole-number \"faction\"; skipped");
        continue;
      }
      ship.faction = e["faction"].get<int>();
      if (e.contains("ship") && e["ship"].is_string()) ship.ship = e["ship"].get<std::string>();
      auto pos = e.find("position");
      // isfinite is asked of the float, as a number too large for it would turn infinite. A bad
      // position keeps the ship at its default place.
      if (pos != e.end() && pos->is_array() && pos->size() == 2 && (*pos)[0].is_number() && (*pos)[1].is_number() &&
          std::isfinite((*pos)[0].get<float>()) && std::isfinite((*pos)[1].get<float>()))
        ship.position = {(*pos)[0].get<float>(), (*pos)[1].get<float>()};
      else if (pos != e.end())
        data.warnings.push_back(where + ": \"position\" must be [x, y]; origin used");
      if (auto rot = e.find("rotation"); rot != e.end() && rot->is_number() && std::isfinite(rot->get<float>()))
        ship.rotation = rot->get<float>();
      data.ships.push_back(ship);
    }
  }
  if (auto it = j.find("interface"); it != j.end()) ReadInterface(*it, data.uiType, data.warnings);
  if (auto it = j.find("settings"); it != j.end()) ParseSettings(*it, data);
  if (auto it = j.find("asteroids"); it != j.end()) ParseAsteroids(*it, data);
  if (auto it = j.find("scenery"); it != j.end()) ParseScenery(*it, data, baseFolder);
  if (auto it = j.find("blackHoles"); it != j.end()) ParseBlackHoles(*it, data);
  if (auto it = j.find("gates"); it != j.end()) ParseGates(*it, data);
  if (auto it = j.find("battleship"); it != j.end()) ParseBattleship(*it, data);
  auto bodies = j.find("bodies");
  // An empty array is accepted and gives a scenario without bodies; only a missing or wrongly
  // typed one fails the whole parse.
  if (bodies == j.end() || !bodies->is_array()) return Fail("scenario needs a \"bodies\" array");
  // Names of the bodies accepted so far, used to refuse duplicates and, after the loop, to check
  // orbit targets.
  std::set<std::string> names;
  for (size_t i = 0; i < bodies->size(); ++i) {
    const Json& b = (*bodies)[i];
    const std::string where = "body " + std::to_string(i);
    if (!b.is_object()) {
      data.warnings.push_back(where + " is not an object; skipped");
      continue;
    }
    if (data.bodies.size() >= kMaxBodies) {
      data.warnings.push_back("more than " + std::to_string(kMaxBodies) + " bodies; the rest are skipped");
      break;
    }
    ScenarioBody body;
    body.name = ReadString(b, "name");
    // The first body to be accepted under a name keeps it. A body skipped for another reason does
    // not reserve its name, because names are inserted only at the end of the loop.
    if (body.name.empty() || names.count(body.name)) {
      data.warnings.push_back(where + ": needs a unique \"name\"; skipped");
      continue;
    }
    // The map is the one image a body cannot do without. A name that cannot be resolved gives two
    // warnings: the reason from Resolve, and the skip here.
    body.map = Resolve(ReadString(b, "map"), baseFolder, data.warnings, body.name + " map");
    if (body.map.empty()) {
      data.warnings.push_back(body.name + ": no readable \"map\"; skipped");
      continue;
    }
    // These three may stay empty: a file that is named but not found warns, and the body is kept.
    body.colour = Resolve(ReadString(b, "colour"), baseFolder, data.warnings, body.name + " colour");
    body.cracks = Resolve(ReadString(b, "cracks"), baseFolder, data.warnings, body.name + " cracks");
    body.shatter = Resolve(ReadString(b, "shatter"), baseFolder, data.warnings, body.name + " shatter");
    if (auto p = b.find("position"); p != b.end() && !ReadVec2(*p, body.position))
      data.warnings.push_back(body.name + ": \"position\" must be [x, y] of finite numbers; origin used");
    if (std::fabs(body.position.x) > kMaxCoordinate || std::fabs(body.position.y) > kMaxCoordinate) {
      data.warnings.push_back(body.name + ": \"position\" is outside the play field (±4000); skipped");
      continue;
    }
    // Compares centres with the accepted bodies only, whatever their size. Next to a body at (0,
    // 0), one at (0.6, 0.6) is about 0.85 away and is skipped, while one at (1, 0) is exactly at
    // the limit and stays.
    const ScenarioBody* onTop = nullptr;
    for (const ScenarioBody& other : data.bodies)
      if (glm::length(other.position - body.position) < kMinSeparation) onTop = &other;
    if (onTop) {
      data.warnings.push_back(body.name + ": \"position\" is on top of " + onTop->name + "; skipped");
      continue;
    }
    if (ReadFloat(b, "rotation", body.rotation, data.warnings, body.name)) body.rotation = std::fmod(body.rotation, 360.0f);
    if (auto v = b.find("velocity"); v != b.end() && !ReadVec2(*v, body.velocity))
      data.warnings.push_back(body.name + ": \"velocity\" must be [x, y] of finite numbers; at rest");
    // Scales the vector and so keeps its direction: (120, 160) has length 200 and becomes (60,
    // 80).
    if (glm::length(body.velocity) > kMaxSpeed) {
      data.warnings.push_back(body.name + ": \"velocity\" above 100 units/s; slowed to 100");
      body.velocity = glm::normalize(body.velocity) * kMaxSpeed;
    }
    if (ReadFloat(b, "angularVelocity", body.angularVelocity, data.warnings, body.name) &&
        std::fabs(body.angularVelocity) > kMaxSpin) {
      data.warnings.push_back(body.name + ": \"angularVelocity\" above 720 degrees/s; slowed to 720");
      body.angularVelocity = std::copysign(kMaxSpin, body.angularVelocity);
    }
    // A scale out of range skips the body instead of using the default, unlike a scale that is not
    // a number, which keeps the default.
    if (ReadFloat(b, "scale", body.scale, data.warnings, body.name) && !(body.scale >= kMinScale && body.scale <= kMaxScale)) {
      data.warnings.push_back(body.name + ": \"scale\" must be from 0.05 to 8; skipped");
      continue;
    }
    // Not checked yet, because a body may orbit one that stands later in the file.
    body.orbit = ReadString(b, "orbit");
    // Must stay after the last check that can skip the body; otherwise a dropped body could pass
    // as an orbit target.
    names.insert(body.name);
    data.bodies.push_back(std::move(body));
  }
  if (auto it = j.find("machineWorld"); it != j.end()) {
    ScenarioMachineWorld mw;
    // Both points may be left out and then keep their defaults, but one bad point drops the whole
    // machine world. It is read into a local, so data.machineWorld stays unset on failure.
    const bool ok = it->is_object() && (!it->contains("position") || ReadVec2((*it)["position"], mw.position)) &&
                    (!it->contains("generator") || ReadVec2((*it)["generator"], mw.generator)) &&
                    std::fabs(mw.position.x) <= kMaxCoordinate && std::fabs(mw.position.y) <= kMaxCoordinate &&
                    std::fabs(mw.generator.x) <= kMaxCoordinate && std::fabs(mw.generator.y) <= kMaxCoordinate;
    if (ok)
      data.machineWorld = mw;
    else
      data.warnings.push_back("\"machineWorld\" needs \"position\" and \"generator\" as [x, y] in the play field; skipped");
  }
  // Runs once all names are known. A body whose target is missing is still built, only without an
  // orbit.
  for (auto& body : data.bodies)
    if (!body.orbit.empty() && !names.count(body.orbit)) {
      data.warnings.push_back(body.name + ": orbit body \"" + body.orbit + "\" does not exist; it will not orbit");
      body.orbit.clear();
    }
  return data;
}

// Takes a ship from the pool, puts it in place and initialises it for its faction. It needs a
// running AIManager with a ship object, and so is called from ScenarioShips::Start and not during
// the build.
void PlaceScenarioShip(const ScenarioShip& s) {
  using namespace Quillon::AI;
  AIManager* manager = AIManager::manager.get();
  const Faction* faction = AllegianceManager::GetFactionDetails(s.faction);
  if (!manager || !manager->shipObj || !faction) {
    engine::Log::Warn("Scenario ship of faction {}: {}; not placed", s.faction,
                      faction ? "no AI manager in the scene" : "no such faction");
    return;
  }
  // A null `chosen` means no particular ship was asked for or the name is unknown; the ship's own
  // data settings then stay as they are.
  const ShipData* chosen = s.ship.empty() ? nullptr : ShipLibrary::Shared().FindShipData(s.ship);
  if (!s.ship.empty() && !chosen) engine::Log::Warn("Scenario ship: no ship data '{}'; one of the faction's is used", s.ship);
  // The pool may have nothing to give, in which case the ship is left out without a message.
  engine::SceneObject* o = Poolable::TryGetPoolable(*manager->shipObj);
  Ship* ship = o ? Ship::Get(o) : nullptr;
  if (!ship) return;
  o->transform().SetPosition(glm::vec3(s.position, 0.0f));
  o->transform().SetEulerAngles(glm::vec3(0.0f, 0.0f, s.rotation));
  // The object is pooled and will be used again, so its flag is remembered here and put back after
  // InitialiseShip; otherwise the choice made for this scenario would carry over to later uses.
  const bool keep = ship->useDefaultData;
  if (chosen) {
    ship->data = chosen;
    ship->useDefaultData = true;
  }
  ship->InitialiseShip(manager, faction);
  ship->useDefaultData = keep;
}

// The list is filled in by BuildScenarioInto; Start goes through it once, in file order.
void ScenarioShips::Start() {
  // The opening ships come in quietly, as the opening wave through the gates does.
  const bool warp = Quillon::AI::Ship::playWarpInSoundEffect;
  // The flag is static and so shared by all ships. It is off only for this loop and then returns
  // to its earlier value, which need not be true.
  Quillon::AI::Ship::playWarpInSoundEffect = false;
  for (const ScenarioShip& s : ships) PlaceScenarioShip(s);
  Quillon::AI::Ship::playWarpInSoundEffect = warp;
}

// Reads at most kMaxDataFileBytes, parses, and logs each warning with the path. Both kinds of
// failure come back as an error text for the caller to show.
engine::codec::Result<ScenarioData> LoadScenarioFile(const std::string& path) {
  auto file = engine::codec::ReadFileText(path, engine::codec::kMaxDataFileBytes);
  if (!file) return Fail("scenario " + file.Error());
  const std::string& text = file.Value();
  // Relative images are looked up beside the scenario file. A bare file name has an empty parent
  // path, so only the generated folder is searched then.
  auto data = ParseScenario(text, std::filesystem::path(path).parent_path().string());
  if (!data) return Fail(path + ": " + data.Error());
  for (const auto& w : data.Value().warnings) engine::Log::Warn("Scenario {}: {}", path, w);
  return data;
}

// Made in code and not run through ParseScenario, so none of its limits or checks apply; edits
// here must keep names unique and orbit names matching by hand.
ScenarioData DefaultTestScenario() {
  ScenarioData d;
  d.name = "Test";
  d.cameraSize = 215.0f;
  d.bodies = {
      Shipped("Terra", "rocky_256", {0.0f, 0.0f}, 0.5f),
      Shipped("Selene", "moon_64", {118.0f, 0.0f}, 0.5f, 0.0f, "Terra"),
      Shipped("Glacia", "icy_160", {-175.0f, 95.0f}, 0.5f, 20.0f),
      Shipped("Vulcan", "molten_128", {165.0f, -125.0f}, 0.5f),
      Shipped("Jove", "gas_224", {-190.0f, -140.0f}, 0.55f),
      Shipped("Rubble", "asteroid_96", {95.0f, 145.0f}, 0.4f, 35.0f),  // spins, see below
      Shipped("Pebble", "asteroid_64", {-30.0f, 170.0f}, 0.35f),
  };
  // Index 5 is Rubble. Adding or removing a body above it in the list moves the spin to another
  // one.
  d.bodies[5].angularVelocity = 12.0f;
  return d;
}

// Builds at once under a new root of its own and returns both the root and the spawners.
ScenarioInstance BuildScenario(const ScenarioData& data) {
  ScenarioInstance out;
  engine::SceneObject* root = engine::SceneObject::Create("Scenario " + data.name);
  out.root = root;
  out.bodies = BuildScenarioInto(data, *root);
  return out;
}

// Takes the data by value and keeps it inside the build function, so the template can outlive the
// caller's copy and build the same scenario each time it is used.
engine::Template MakeScenarioTemplate(ScenarioData data) {
  engine::Template t;
  // Must come before the move below, which empties `data`.
  t.name = data.name;
  t.build = [data = std::move(data)](engine::SceneObject& root) { BuildScenarioInto(data, root); };
  return t;
}

// Returns the spawners in build order, which is not file order: orbiting bodies come last and
// failed ones are missing. For the default scenario Selene, second in the list, comes out last, so
// match results by name and not by index.
std::vector<engine::Ref<VoxelSpawner>> BuildScenarioInto(const ScenarioData& data, engine::SceneObject& root) {
  std::vector<engine::Ref<VoxelSpawner>> out;
  auto* settings = root.AddComponent<SceneSettings>();
  settings->uiType = data.uiType;
  settings->borderSize = data.settings.borderSize;
  settings->offset = data.settings.offset;
  settings->spaceColour1 = data.settings.spaceColours[0];
  settings->spaceColour2 = data.settings.spaceColours[1];
  settings->spaceColour3 = data.settings.spaceColours[2];
  for (size_t i = 0; i < data.scenery.size(); ++i) {
    const ScenarioScenery& sc = data.scenery[i];
    auto mask = PlayAreaContent::LoadSceneryMask(sc.mask);
    // A mask that does not load costs only its own scenery; the object is not created until the
    // mask is there.
    if (!mask) continue;
    engine::SceneObject* o = engine::SceneObject::Create("Scenery " + std::to_string(i));
    o->transform().SetParent(&root.transform(), false);
    auto* spawner = o->AddComponent<ScenerySpawner>();
    spawner->spawnTexture = std::move(mask);
    for (const std::string& name : sc.elements) spawner->elementsToSpawn.push_back(PlayAreaContent::SceneryElement(name));
  }
  for (const ScenarioBlackHole& hole : data.blackHoles) {
    const engine::Template& t = PlayAreaContent::BlackHoleTemplate();
    // The size is set on a copy, so the shared template keeps its own and each hole can differ.
    engine::Template sized = t;
    const float size = hole.size;
    // Captures the original template and not the copy, whose build is this very function and would
    // call itself. The original has to run first, because the BlackHoleSystem is looked up on the
    // object it has built.
    sized.build = [&t, size](engine::SceneObject& r) {
      t.build(r);
      if (auto* b = r.GetComponent<BlackHoleSystem>()) b->blackHoleSize = size;
    };
    engine::Instantiate(sized, glm::vec3(hole.position, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &root.transform());
  }
  for (const ScenarioAsteroid& a : data.asteroids) {
    // The file gives degrees, while angleAxis wants radians; z is the axis that turns things
    // within the 2D plane.
    const glm::quat rot = glm::angleAxis(glm::radians(a.rotation), glm::vec3(0.0f, 0.0f, 1.0f));
    engine::SceneObject* rock = engine::Instantiate(PlayAreaContent::AsteroidTemplate(static_cast<AsteroidSize>(a.size)),
                                                    glm::vec3(a.position, 0.0f), rot, &root.transform());
    if (!rock) continue;
    if (auto* rb = rock->GetComponent<engine::Rigidbody2D>()) {
      rb->SetVelocity(a.velocity);
      rb->SetAngularVelocity(a.angularVelocity);
    }
  }
  // Orbit targets must exist before the bodies that orbit them initialise.
  std::vector<const ScenarioBody*> order;
  // Two passes put free bodies ahead of orbiting ones, with file order kept inside each. A body
  // that orbits another orbiting body must therefore stand after it in the file.
  for (const auto& b : data.bodies)
    if (b.orbit.empty()) order.push_back(&b);
  for (const auto& b : data.bodies)
    if (!b.orbit.empty()) order.push_back(&b);
  // Grows as bodies are built and links a name to its spawner, so a body can only find targets
  // built before it.
  std::vector<std::pair<std::string, engine::Ref<VoxelSpawner>>> made;
  for (const ScenarioBody* b : order) {
    Planets::BodyDesc desc;
    desc.name = b->name;
    desc.mapPath = b->map;
    desc.colourPath = b->colour;
    desc.cracksPath = b->cracks;
    desc.shatterPath = b->shatter;
    desc.position = b->position;
    desc.rotation = b->rotation;
    desc.scale = b->scale;
    desc.velocity = b->velocity;
    desc.angularVelocity = b->angularVelocity;
    for (const auto& [name, spawner] : made)
      if (name == b->orbit) desc.orbitObject = spawner;
    // The parser has already cleared unknown names, so for parsed data this means the target
    // failed to build or comes later in the order. The body is still created, without an orbit.
    if (!b->orbit.empty() && !desc.orbitObject)
      engine::Log::Warn("Scenario {}: {} cannot orbit {}, which was not built", data.name, b->name, b->orbit);
    engine::SceneObject* body = Planets::CreateBody(desc);
    // A body that could not be created gets no entry in `made` or the result, and the rest of the
    // scenario goes on.
    if (!body) continue;
    body->transform().SetParent(&root.transform(), true);
    engine::Ref<VoxelSpawner> spawner = body->GetComponent<VoxelSpawner>();
    made.emplace_back(b->name, spawner);
    out.push_back(spawner);
  }
  if (data.machineWorld) BuildMachineworld(&root, data.machineWorld->position, data.machineWorld->generator);
  // The battleship's settings travel inside the gate setup, so they take effect only in a scenario
  // that has at least one gate.
  if (!data.gates.empty()) {
    Quillon::Gates::GateSetup setup;
    for (const ScenarioGate& g : data.gates) setup.gates.emplace_back(g.position, g.rotation);
    setup.battleship = data.battleship.enabled;
    setup.battleshipTimer = data.battleship.timer;
    for (const glm::vec2& p : data.battleship.start) setup.battleshipStart.emplace_back(p, 0.0f);
    Quillon::Gates::BuildGates(root, setup);
  }
  // Placed once the scenario is built: a ship taken from its pool inside the build would not
  // have woken yet.
  if (!data.ships.empty()) root.AddComponent<ScenarioShips>()->ships = data.ships;
  // A scene may have no main camera, as when nothing is drawn; the scenario is complete without
  // one.
  if (engine::Camera* cam = engine::Camera::main()) {
    cam->backgroundColour = data.background;
    cam->orthographicSize = data.cameraSize;
    // Only x and y come from the scenario. The camera keeps its own z, since putting it at 0 would
    // place it in the plane of the bodies.
    const glm::vec3 p = cam->transform().position();
    cam->transform().SetPosition(glm::vec3(data.cameraPosition, p.z));
  }
  return out;
}
