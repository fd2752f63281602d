#pragma once
// Scripted damage for tests, benchmarks and demos (never for players): a JSON timeline of
// impacts and shatters at world positions, fed by the runner once per frame.
//
// {"events": [
//    {"frame": 10, "impact":  {"x": 1, "y": 2, "radius": 5, "intensity": 1}},
//    {"frame": 50, "shatter": {"x": 0, "y": 0}},
//    {"frame": 60, "hit":     {"x": 0, "y": 80, "radius": 1, "damage": 200}},
//    {"frame": 60, "spawn":   {"asteroid": "Medium", "x": 320, "y": 0, "vx": 0, "vy": 0}},
//    {"frame": 70, "impact":  {"x": 0, "y": 60, "radius": 5, "chunk": "Earth0"}},
//    {"frame": 72, "impact":  {"x": 0, "y": 60, "chunk": 1, "body": "Earth"}},
//    {"frame": 80, "stamp":   {"x": 0, "y": 60, "radius": 8, "minRange": 2, "texture": "cracks"}}
// ]}
// "frame" counts from 0, the first frame the runner steps. An impact hits every chunk within
// "radius" world units of the point ("radius" defaults to 5, "intensity" to 1), exactly as a
// weapon's ObjectImpact does; a shatter starts the shatter sequence of the chunk under the
// point. A hit gives every other object with a collider within "radius" (default 1) the
// "damage" (default 10) through the collision dispatch, as a weapon's blast would: ships,
// shields, creatures, obstacles, the machine world's shield. A spawn places an asteroid
// ("Small", "Medium" or "Large") at the point, moving at (vx, vy). An impact with "chunk" strikes
// only that chunk: a string is the chunk's object name, a whole number its number (in the body
// named by "body", or in every body). A stamp eats the texture ("cracks", the antimatter's crack
// picture, the only one) into every chunk within "radius" (default 5), in the ring from
// "minRange" (default 0) outwards, as a growing blast does. Events with other keys (pointer, keys) belong to the scripted input source and are
// left alone; events this file does not understand are logged and skipped.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/codec/Json.h"
#include "engine/codec/Result.h"

namespace engine {
class SceneObject;
}

struct ScriptCommand {
  enum class Kind { Impact, Shatter, Hit, Spawn, Stamp };
  int frame = 0;
  Kind kind = Kind::Impact;
  glm::vec2 position{0.0f};
  float radius = 5.0f;
  float intensity = 1.0f;
  int asteroid = 1;  // AsteroidSize of a spawn
  glm::vec2 velocity{0.0f};
  float minRange = 0.0f;  // a stamp's inner radius
  // An impact on one chunk: by object name, else by number (>= 0) within `chunkBody` or any body.
  std::string chunkName;
  int chunkNumber = -1;
  std::string chunkBody;
};

// The event that ParseScriptCommands reads back as `c` (a replay's copy of a script's commands).
engine::codec::Json ScriptCommandToJson(const ScriptCommand& c);

engine::codec::Result<std::vector<ScriptCommand>> ParseScriptCommands(const std::string& jsonText);
engine::codec::Result<std::vector<ScriptCommand>> LoadScriptCommandsFile(const std::string& path);

// The timeline ApplyScriptCommands plays from (sorted by frame, stable).
void SetScriptCommands(std::vector<ScriptCommand> commands);
// Carries out the commands of this frame; returns how many ran.
int ApplyScriptCommands(int frameIndex);

// The same actions, for direct use by tests and benchmarks.
int ImpactAt(glm::vec2 worldPosition, float radius, float intensity);
bool ShatterAt(glm::vec2 worldPosition);
int HitAt(glm::vec2 worldPosition, float radius, float damage);
// An impact on the chunks that match (see ScriptCommand); how many were struck.
int ImpactChunk(glm::vec2 worldPosition, float radius, float intensity, const std::string& name, int number,
                const std::string& body);
// The crack stamp into every chunk in reach; how many were struck. Nothing without the picture.
int StampAt(glm::vec2 worldPosition, float radius, float minRange);
// An asteroid of `size` (AsteroidSize) at the point, moving at `velocity`; null when none was made.
engine::SceneObject* SpawnAsteroidAt(glm::vec2 worldPosition, int size, glm::vec2 velocity);
