#pragma once
// Scripted damage for tests, benchmarks and demos (never for players): a JSON timeline of
// impacts and shatters at world positions, fed by the runner once per frame.
//
// {"events": [
//    {"frame": 10, "impact":  {"x": 1, "y": 2, "radius": 5, "intensity": 1}},
//    {"frame": 50, "shatter": {"x": 0, "y": 0}},
//    {"frame": 60, "hit":     {"x": 0, "y": 80, "radius": 1, "damage": 200}},
//    {"frame": 60, "spawn":   {"asteroid": "Medium", "x": 320, "y": 0, "vx": 0, "vy": 0}}
// ]}
// "frame" counts from 0, the first frame the runner steps. An impact hits every chunk within
// "radius" world units of the point ("radius" defaults to 5, "intensity" to 1), exactly as a
// weapon's ObjectImpact does; a shatter starts the shatter sequence of the chunk under the
// point. A hit gives every other object with a collider within "radius" (default 1) the
// "damage" (default 10) through the collision dispatch, as a weapon's blast would: ships,
// shields, creatures, obstacles, the machine world's shield. A spawn places an asteroid
// ("Small", "Medium" or "Large") at the point, moving at (vx, vy). Events with other keys (pointer, keys) belong to the scripted input source and are
// left alone; events this file does not understand are logged and skipped.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/codec/Result.h"

namespace engine {
class SceneObject;
}

struct ScriptCommand {
  enum class Kind { Impact, Shatter, Hit, Spawn };
  int frame = 0;
  Kind kind = Kind::Impact;
  glm::vec2 position{0.0f};
  float radius = 5.0f;
  float intensity = 1.0f;
  int asteroid = 1;  // AsteroidSize of a spawn
  glm::vec2 velocity{0.0f};
};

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
// An asteroid of `size` (AsteroidSize) at the point, moving at `velocity`; null when none was made.
engine::SceneObject* SpawnAsteroidAt(glm::vec2 worldPosition, int size, glm::vec2 velocity);
