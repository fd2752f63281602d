#include "game/content/ScriptCommands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/codec/FileRead.h"
#include "engine/codec/Json.h"
#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/foundation/DamageReceivers.h"
#include "game/foundation/Layers.h"
#include "game/foundation/PhysicsPool.h"
#include "game/playarea/PlayAreaContent.h"
#include "game/voxel/CollisionController.h"
#include "game/voxel/ImpactLimits.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelSpawner.h"

namespace {

// Enough to wreck anything the game has (the machine world's switch-on deals 100000).
constexpr float kMaxHitDamage = 1.0e6f;
using engine::codec::Fail;
using engine::codec::Json;

std::vector<ScriptCommand> gTimeline;
std::vector<VoxelObject*> gChunks;

// A finite number in [lo, hi], or `fallback` when absent; anything else is a problem.
float Number(const Json& o, const char* key, float lo, float hi, float fallback, std::vector<std::string>& problems) {
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  const double v = it->is_number() ? it->get<double>() : std::nan("");
  if (!(v >= lo && v <= hi)) {  // NaN fails too
    problems.push_back(fmt::format("\"{}\" must be a number from {:g} to {:g}", key, lo, hi));
    return fallback;
  }
  return static_cast<float>(v);
}

void UnknownMembers(const Json& o, std::initializer_list<std::string_view> known, const char* where,
                    std::vector<std::string>& problems) {
  for (const auto& [key, value] : o.items())
    if (std::find(known.begin(), known.end(), key) == known.end())
      problems.push_back(fmt::format("unknown member \"{}\"{}", key, where));
}

}  // namespace

engine::codec::Result<std::vector<ScriptCommand>> ParseScriptCommands(const std::string& jsonText) {
  auto parsed = engine::codec::ParseJson(jsonText);
  if (!parsed) return Fail("script is not valid JSON: " + parsed.Error());
  const Json& j = parsed.Value();
  auto events = j.is_object() ? j.find("events") : j.end();
  if (!j.is_object() || events == j.end() || !events->is_array()) return Fail("script needs an \"events\" array");
  std::vector<ScriptCommand> out;
  std::vector<std::string> problems;
  for (size_t i = 0; i < events->size(); ++i) {
    const Json& e = (*events)[i];
    problems.clear();
    if (!e.is_object()) {
      engine::Log::Warn("script event {}: must be an object; skipped", i);
      continue;
    }
    const bool input = e.contains("type"), impact = e.contains("impact"), shatter = e.contains("shatter"),
               hit = e.contains("hit"), spawn = e.contains("spawn");
    const int commands = int{input} + int{impact} + int{shatter} + int{hit} + int{spawn};
    if (commands == 0) {
      UnknownMembers(e, {"frame", "time"}, "", problems);
      engine::Log::Warn("script event {}: no \"type\", \"impact\", \"shatter\", \"hit\" or \"spawn\"{}{}; skipped", i,
                        problems.empty() ? "" : ": ", fmt::join(problems, "; "));
      continue;
    }
    if (commands > 1) {
      // Running one part of it would play something the author did not write.
      engine::Log::Warn("script event {}: one event carries one of \"type\", \"impact\", \"shatter\", \"hit\" and \"spawn\"; skipped", i);
      continue;
    }
    if (input) continue;  // the scripted input's, which reports its own problems
    const char* kind = impact ? "impact" : hit ? "hit" : shatter ? "shatter" : "spawn";
    UnknownMembers(e, {"frame", kind}, "", problems);
    ScriptCommand c;
    auto frame = e.find("frame");
    // Checked before conversion: 4294967296 must not wrap to frame 0.
    if (frame == e.end() || !frame->is_number_integer() ||
        (frame->is_number_unsigned() && frame->get<uint64_t>() > INT32_MAX) || frame->get<int64_t>() < 0 ||
        frame->get<int64_t>() > INT32_MAX)
      problems.push_back("needs a \"frame\", a whole number from 0 to 2147483647");
    else
      c.frame = static_cast<int>(frame->get<int64_t>());
    const Json& body = e[kind];
    c.kind = impact  ? ScriptCommand::Kind::Impact
             : hit   ? ScriptCommand::Kind::Hit
             : shatter ? ScriptCommand::Kind::Shatter
                       : ScriptCommand::Kind::Spawn;
    if (!body.is_object()) {
      problems.push_back(fmt::format("\"{}\" must be an object", kind));
    } else {
      if (impact)
        UnknownMembers(body, {"x", "y", "radius", "intensity"}, " in \"impact\"", problems);
      else if (hit)
        UnknownMembers(body, {"x", "y", "radius", "damage"}, " in \"hit\"", problems);
      else if (shatter)
        UnknownMembers(body, {"x", "y"}, " in \"shatter\"", problems);
      else
        UnknownMembers(body, {"asteroid", "x", "y", "vx", "vy"}, " in \"spawn\"", problems);
      c.position = glm::vec2(Number(body, "x", -kMaxImpactCoordinate, kMaxImpactCoordinate, 0.0f, problems),
                             Number(body, "y", -kMaxImpactCoordinate, kMaxImpactCoordinate, 0.0f, problems));
      if (spawn) {
        AsteroidSize size = AsteroidSize::Medium;
        auto a = body.find("asteroid");
        if (a != body.end() && !(a->is_string() && ParseAsteroidSize(a->get<std::string>(), size)))
          problems.push_back("\"asteroid\" must be \"Small\", \"Medium\" or \"Large\"");
        c.asteroid = static_cast<int>(size);
        c.velocity = glm::vec2(Number(body, "vx", -100.0f, 100.0f, 0.0f, problems), Number(body, "vy", -100.0f, 100.0f, 0.0f, problems));
      }
      if (impact) {
        c.radius = Number(body, "radius", 0.0f, kMaxImpactRange, 5.0f, problems);
        c.intensity = Number(body, "intensity", 0.0f, kMaxImpactIntensity, 1.0f, problems);
      } else if (hit) {
        c.radius = Number(body, "radius", 0.0f, kMaxImpactRange, 1.0f, problems);
        c.intensity = Number(body, "damage", 0.0f, kMaxHitDamage, 10.0f, problems);
      }
    }
    if (!problems.empty()) {
      engine::Log::Warn("script event {}: {}; skipped", i, fmt::join(problems, "; "));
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
    else if (it->kind == ScriptCommand::Kind::Hit)
      HitAt(it->position, it->radius, it->intensity);
    else if (it->kind == ScriptCommand::Kind::Spawn)
      SpawnAsteroidAt(it->position, it->asteroid, it->velocity);
    else if (!ShatterAt(it->position))
      engine::Log::Info("script: no planet under ({}, {}) to shatter", it->position.x, it->position.y);
  }
  return ran;
}

int ImpactAt(glm::vec2 worldPosition, float radius, float intensity) {
  if (!engine::Engine::Exists() || !IsFiniteImpact(glm::vec3(worldPosition, 0.0f), radius, intensity)) return 0;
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

int HitAt(glm::vec2 worldPosition, float radius, float damage) {
  CollisionController* dispatch = CollisionController::instance();
  if (!engine::Engine::Exists() || !dispatch || !IsFiniteImpact(glm::vec3(worldPosition, 0.0f), radius, 0.0f)) return 0;
  auto& found = Quillon::Utilities::PhysicsPool::colliders2D;
  const int n = engine::Physics2D::OverlapCircle(worldPosition, radius, found, static_cast<int>(Layers::DefaultQuery));
  // Copied out first: a hit can start queries of its own.
  std::array<engine::Ref<engine::SceneObject>, Quillon::Utilities::PhysicsPool::colliders2D.size()> objects;
  size_t count = 0;
  for (int i = 0; i < n; ++i) {
    engine::Collider2D* c = found[static_cast<size_t>(i)];
    if (!c || c->sceneObject().GetComponent<VoxelObject>()) continue;
    engine::SceneObject* o = &c->sceneObject();
    bool seen = false;
    for (size_t k = 0; k < count && !seen; ++k) seen = objects[k].get() == o;
    if (!seen) objects[count++] = o;
  }
  // A shield covers its hull: a hit reaching both strikes the shield only, as a shot would.
  for (size_t i = 0; i < count; ++i)
    if (engine::SceneObject* o = objects[i].get())
      if (auto* shield = o->GetComponent<Quillon::Damage::ShieldSurface>())
        if (engine::SceneObject* ship = shield->shieldedShip())
          for (size_t k = 0; k < count; ++k)
            if (objects[k].get() == ship) objects[k].Reset();
  int hit = 0;
  for (size_t k = 0; k < count; ++k)
    if (engine::SceneObject* o = objects[k].get())
      if (dispatch->CheckCollisionObject(*o, glm::vec3(worldPosition, 0.0f), damage)) ++hit;
  return hit;
}

engine::SceneObject* SpawnAsteroidAt(glm::vec2 worldPosition, int size, glm::vec2 velocity) {
  if (!engine::Engine::Exists() || size < 0 || size > 2) return nullptr;
  engine::SceneObject* rock = engine::Instantiate(PlayAreaContent::AsteroidTemplate(static_cast<AsteroidSize>(size)),
                                                  glm::vec3(worldPosition, 0.0f));
  if (!rock) return nullptr;
  rock->SetName(rock->name() + " (spawned)");
  if (auto* rb = rock->GetComponent<engine::Rigidbody2D>()) rb->SetVelocity(velocity);
  return rock;
}

bool ShatterAt(glm::vec2 worldPosition) {
  if (!engine::Engine::Exists() || !IsFiniteImpact(glm::vec3(worldPosition, 0.0f), 0.0f, 0.0f)) return false;
  gChunks.clear();
  engine::Engine::Get().FindObjectsOfType(gChunks);
  for (VoxelObject* chunk : gChunks) {
    if (!chunk->spawner || chunk->sceneObject().pendingDestroy()) continue;
    const VoxelGrid& g = chunk->spawner->grid;
    const glm::vec3 local = chunk->transform().InverseTransformPoint(glm::vec3(worldPosition, 0.0f)) + g.offset3;
    // Tested in floats first: a point far off the grid must not overflow the conversion.
    if (!(local.x >= 0.0f && local.y >= 0.0f && local.x < static_cast<float>(g.sizeX) &&
          local.y < static_cast<float>(g.sizeY)))
      continue;
    const int x = static_cast<int>(std::floor(local.x)), y = static_cast<int>(std::floor(local.y));
    if (!g.Contains(x, y) || x >= g.sizeX || y >= g.sizeY) continue;
    if (g.chunkPointsIndex[g.GetIndex(x, y)] != chunk->objectIndex()) continue;
    chunk->ShatterPlanet();
    return true;
  }
  return false;
}
