#pragma once
// Scenarios as data: a JSON file listing the destructible bodies of a scene, the camera's
// starting view and the colour of space. The shipped scenarios use the same format, so
// players and modders can write their own.
//
// {
//   "name": "Test",                            // the scenario's name in code and saves
//   "title": "Solar System",                   // what the scenario list shows (optional)
//   "background": [0.02, 0.02, 0.06],          // space colour, RGB 0..1 (optional)
//   "camera": {"position": [0, 0], "size": 180},   // half the view height (optional)
//   "interface": "Destruction",                // or "Creation": the control set (optional)
//   "settings": {                              // the scenario's settings (optional, each member too)
//     "borderSize": 1,                         //   scale of the border (radius 250 × this), 0.2..16
//     "offset": [0, 0],                        //   moves the background's nebula
//     "spaceColour1": [r, g, b], "spaceColour2": [...], "spaceColour3": [...],  // space colours
//     "interface": "Destruction"},             //   as above; this one wins
//   "scenery": [{"mask": "scenery_belt.png",   // alpha > 0 marks a place; 64 pixels span ±250
//                "elements": ["DustCloud", "FarRock"]}],   // scenery element names
//   "asteroids": [{"size": "Medium",           // "Small", "Medium" or "Large"
//                  "position": [x, y], "rotation": 0, "velocity": [0, 0], "angularVelocity": 0}],
//   "blackHoles": [{"position": [x, y], "size": 150}],      // size: radius of its pull
//   "bodies": [
//     {"name": "Terra",                          // required, unique
//      "map": "rocky_256_map.png",               // required: red density, green heat, blue shade
//      "colour": "rocky_256_colour.png",         // optional surface paint
//      "cracks": "rocky_256_cracks.png",         // optional
//      "shatter": "rocky_256_shatter.png",       // optional
//      "position": [0, 0], "rotation": 0, "scale": 0.5,   // degrees; one map pixel = scale units
//      "velocity": [0, 0], "angularVelocity": 0,          // optional start motion (units/s, degrees/s)
//      "orbit": "Terra"}                         // optional: circle the origin while that body exists
//   ],
//   "machineWorld": {"position": [0, 0],       // optional: a planetary shield centred here
//                    "generator": [0, 0]},     // and its generator (which drifts to the origin)
//   "ships": [{"faction": 1, "ship": "Ember Dart", "position": [40, 0], "rotation": 180}]   // optional
// }
// A relative path is looked up next to the scenario file first, then in the generated planet
// content. Bad entries are logged and skipped; the rest of the scenario still loads.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/codec/Result.h"
#include "engine/core/Core.h"
#include "game/content/ScenarioControls.h"

class VoxelSpawner;

struct ScenarioBody {
  std::string name;
  std::string map, colour, cracks, shatter;  // resolved paths
  glm::vec2 position{0.0f};
  float rotation = 0.0f;
  float scale = 1.0f;
  glm::vec2 velocity{0.0f};
  float angularVelocity = 0.0f;
  std::string orbit;  // name of the body whose existence keeps this one orbiting
};

struct ScenarioMachineWorld {
  glm::vec2 position{0.0f};
  glm::vec2 generator{0.0f};
};

// An AI ship placed when the scenario opens: of faction "faction" (an ID), flying the ship data
// named "ship" (optional: one the faction flies, drawn), at "position" facing "rotation" degrees.
struct ScenarioShip {
  int faction = 1;
  std::string ship;
  glm::vec2 position{0.0f};
  float rotation = 0.0f;
};

struct ScenarioSettingsData {
  float borderSize = 1.0f;
  glm::vec2 offset{0.0f};
  // Alpha 0 keeps the background's own palette.
  glm::vec4 spaceColours[3]{glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)};
};

struct ScenarioAsteroid {
  int size = 1;  // AsteroidSize
  glm::vec2 position{0.0f};
  float rotation = 0.0f;
  glm::vec2 velocity{0.0f};
  float angularVelocity = 0.0f;
};

struct ScenarioScenery {
  std::string mask;  // resolved path
  std::vector<std::string> elements;
};

struct ScenarioBlackHole {
  glm::vec2 position{0.0f};
  float size = 150.0f;
};

// A portal: where it stands and which way it faces (degrees; ships come out along it).
struct ScenarioGate {
  glm::vec2 position{0.0f};
  float rotation = 0.0f;
};

// The scenario's battleship: none, one at a random start position, or one out of a gate after
// a random wait of timer.x..timer.y seconds.
struct ScenarioBattleship {
  bool enabled = false;
  glm::vec2 timer{10.0f, 45.0f};
  std::vector<glm::vec2> start;
};

struct ScenarioData {
  std::string name = "Scenario";
  std::string title;  // empty: the name
  glm::vec4 background{0.015f, 0.017f, 0.045f, 1.0f};
  glm::vec2 cameraPosition{0.0f};
  float cameraSize = 180.0f;
  UIType uiType = UIType::Destruction;
  ScenarioSettingsData settings;
  std::vector<ScenarioBody> bodies;
  std::optional<ScenarioMachineWorld> machineWorld;
  std::vector<ScenarioShip> ships;
  std::vector<ScenarioAsteroid> asteroids;
  std::vector<ScenarioScenery> scenery;
  std::vector<ScenarioBlackHole> blackHoles;
  std::vector<ScenarioGate> gates;
  ScenarioBattleship battleship;
  std::vector<std::string> warnings;  // what was skipped while loading
};

struct ScenarioInstance {
  engine::Ref<engine::SceneObject> root;
  std::vector<engine::Ref<VoxelSpawner>> bodies;
};

// Parses a scenario; `baseFolder` resolves relative paths (with the generated content after it).
engine::codec::Result<ScenarioData> ParseScenario(const std::string& jsonText, const std::string& baseFolder);
engine::codec::Result<ScenarioData> LoadScenarioFile(const std::string& path);
// The test system in code, for tests and for a game whose scenario files cannot be read:
// several kinds and sizes of body, one orbiting.
ScenarioData DefaultTestScenario();
// Instantiates the bodies in the active scene under one root and points the main camera (if
// any) at the scenario's view.
ScenarioInstance BuildScenario(const ScenarioData& data);
// The same under `root`, which also gets the scenario's SceneSettings.
std::vector<engine::Ref<VoxelSpawner>> BuildScenarioInto(const ScenarioData& data, engine::SceneObject& root);
// Places the scenario's opening ships on its first frame.
class ScenarioShips : public engine::Behaviour {
 public:
  std::vector<ScenarioShip> ships;

 protected:
  void Start() override;
};

// Places one opening ship through the scene's AI manager (logged and skipped without one).
void PlaceScenarioShip(const ScenarioShip& ship);
// A template whose copies are the scenario, named after it.
engine::Template MakeScenarioTemplate(ScenarioData data);
