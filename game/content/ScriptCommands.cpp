#include "game/content/ScriptCommands.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/codec/FileRead.h"
#include "engine/codec/Json.h"
#include "engine/core/Core.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelSpawner.h"

namespace {
using engine::codec::Fail;
using engine::codec::Json;

std::vector<ScriptCommand> gTimeline;
std::vector<VoxelObject*> gChunks;

float Number(const Json& o, const char* key, float fallback, bool& ok) {
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (!it->is_number()) {
    ok = false;
    return fallback;
  }
  return it->get<float>();
}
}  // namespace

engine::codec::Result<std::vector<ScriptCommand>> ParseScriptCommands(const std::string& jsonText) {
  auto parsed = engine::codec::ParseJson(jsonText);
  if (!parsed) return Fail("script is not valid JSON: " + parsed.Error());
  const Json& j = parsed.Value();
  auto events = j.is_object() ? j.find("events") : j.end();
  if (!j.is_object() || events == j.end() || !events->is_array()) return Fail("script needs an \"events\" array");
  std::vector<ScriptCommand> out;
  for (size_t i = 0; i < events->size(); ++i) {
    const Json& e = (*events)[i];
    if (!e.is_object()) continue;
    const bool impact = e.contains("impact"), shatter = e.contains("shatter");
    if (!impact && !shatter) continue;  // another reader's event
    auto frame = e.find("frame");
    if (frame == e.end() || !frame->is_number_integer() || frame->get<int>() < 0) {
      engine::Log::Warn("script event {}: needs a \"frame\" of 0 or more; skipped", i);
      continue;
    }
    const Json& body = impact ? e["impact"] : e["shatter"];
    bool ok = body.is_object();
    ScriptCommand c;
    c.frame = frame->get<int>();
    c.kind = impact ? ScriptCommand::Kind::Impact : ScriptCommand::Kind::Shatter;
    if (ok) {
      c.position = glm::vec2(Number(body, "x", 0.0f, ok), Number(body, "y", 0.0f, ok));
      c.radius = Number(body, "radius", 5.0f, ok);
      c.intensity = Number(body, "intensity", 1.0f, ok);
    }
    if (!ok) {
      engine::Log::Warn("script event {}: malformed {}; skipped", i, impact ? "impact" : "shatter");
      continue;
    }
    out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
  return out;
}

engine::codec::Result<std::vector<ScriptCommand>> LoadScriptCommandsFile(const std::string& path) {
  auto file = engine::codec::ReadFileText(path, engine::codec::kMaxDataFileBytes);
  if (!file) return Fail("script " + file.Error());
  auto r = ParseScriptCommands(file.Value());
  if (!r) return Fail(path + ": " + r.Error());
  return r;
}

void SetScriptCommands(std::vector<ScriptCommand> commands) {
  std::stable_sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
  gTimeline = std::move(commands);
}

int ApplyScriptCommands(int frameIndex) {
  int ran = 0;
  auto it = std::lower_bound(gTimeline.begin(), gTimeline.end(), frameIndex,
                             [](const ScriptCommand& c, int f) { return c.frame < f; });
  for (; it != gTimeline.end() && it->frame == frameIndex; ++it, ++ran) {
    if (it->kind == ScriptCommand::Kind::Impact)
      ImpactAt(it->position, it->radius, it->intensity);
    else if (!ShatterAt(it->position))
      engine::Log::Info("script: no planet under ({}, {}) to shatter", it->position.x, it->position.y);
  }
  return ran;
}

int ImpactAt(glm::vec2 worldPosition, float radius, float intensity) {
  if (!engine::Engine::Exists()) return 0;
  gChunks.clear();
  engine::Engine::Get().FindObjectsOfType(gChunks);
  int hit = 0;
  const glm::vec3 p(worldPosition, 0.0f);
  for (VoxelObject* chunk : gChunks) {
    if (!chunk->spawner || chunk->sceneObject().pendingDestroy()) continue;
    // Only chunks whose grid the blast reaches; the impact itself touches owned points only.
    const VoxelGrid& g = chunk->spawner->grid;
    const glm::vec3 local = chunk->transform().InverseTransformPoint(p) + g.offset3;
    const float r = radius / chunk->spawner->transform().localScale().x;
    if (local.x < -r || local.y < -r || local.x > static_cast<float>(g.sizeX) + r ||
        local.y > static_cast<float>(g.sizeY) + r)
      continue;
    chunk->ObjectImpact(p, radius, intensity, hit == 0);
    ++hit;
  }
  return hit;
}

bool ShatterAt(glm::vec2 worldPosition) {
  if (!engine::Engine::Exists()) return false;
  gChunks.clear();
  engine::Engine::Get().FindObjectsOfType(gChunks);
  for (VoxelObject* chunk : gChunks) {
    if (!chunk->spawner || chunk->sceneObject().pendingDestroy()) continue;
    const VoxelGrid& g = chunk->spawner->grid;
    const glm::vec3 local = chunk->transform().InverseTransformPoint(glm::vec3(worldPosition, 0.0f)) + g.offset3;
    const int x = static_cast<int>(std::floor(local.x)), y = static_cast<int>(std::floor(local.y));
    if (!g.Contains(x, y) || x >= g.sizeX || y >= g.sizeY) continue;
    if (g.chunkPointsIndex[g.GetIndex(x, y)] != chunk->objectIndex()) continue;
    chunk->ShatterPlanet();
    return true;
  }
  return false;
}
