/*
 * Turns a JSON script into a timeline of commands and carries them out on the live scene at their
 * frames. Parsing checks each event and drops the faulty ones, the timeline is kept sorted by
 * frame, and ApplyScriptCommands hands each due command to the matching world function. Those
 * functions can also be called directly, so they check their own input and report what they
 * reached. Impacts, stamps and shatters act on voxel chunks, while hits go to other objects
 * through the collision controller. ScriptCommandToJson writes a command back in the form the
 * parser reads.
 */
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
#include "game/voxel/VoxelImage.h"
#include "game/voxel/VoxelSpawner.h"
#include "game/weapons/FieldWeaponContent.h"

namespace {

// Enough to wreck anything the game has (the machine world's switch-on deals 100000).
constexpr float kMaxHitDamage = 1.0e6f;
using engine::codec::Fail;
using engine::codec::Json;

// Sorted by frame at all times; the binary search in ApplyScriptCommands depends on it.
std::vector<ScriptCommand> gTimeline;
// A scratch list shared by the functions that look for chunks. Each clears and refills it before
// use, so its pointers mean nothing between calls.
std::vector<VoxelObject*> gChunks;

// A finite number in [lo, hi], or `fallback` when absent; anything else is a problem.
float Number(const Json& o, const char* key, float lo, float hi, float fallback, std::vector<std::string>& problems) {
  // Problems are collected rather than returned, so one warning can name everything wrong with an
  // event. The fallback handed back after a problem only lets parsing go on; the event is dropped
  // in the end.
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  // A value of the wrong type becomes NaN, so the range test below rejects it together with
  // numbers that are out of range.
  const double v = it->is_number() ? it->get<double>() : std::nan("");
  if (!(v >= lo && v <= hi)) {  // NaN fails too
    problems.push_back(fmt::format("\"{}\" must be a number from {:g} to {:g}", key, lo, hi));
    return fallback;
  }
  return static_cast<float>(v);
}

// Reports each member that is not in the known list. An unknown member counts as a problem, so a
// misspelt "radus" gets the event skipped instead of quietly running with the default radius.
void UnknownMembers(const Json& o, std::initializer_list<std::string_view> known, const char* where,
                    std::vector<std::string>& problems) {
  for (const auto& [key, value] : o.items())
    if (std::find(known.begin(), known.end(), key) == known.end())
      problems.push_back(fmt::format("unknown member \"{}\"{}", key, where));
}

}  // namespace

// Fails as a whole only when the text is not JSON or has no "events" array. A faulty event is
// logged with its index and skipped, so the result may be empty and still be a success.
engine::codec::Result<std::vector<ScriptCommand>> ParseScriptCommands(const std::string& jsonText) {
  auto parsed = engine::codec::ParseJson(jsonText);
  if (!parsed) return Fail("script is not valid JSON: " + parsed.Error());
  const Json& j = parsed.Value();
  // Looked up only on an object; for other values the end iterator stands in, and the next line
  // turns them down.
  auto events = j.is_object() ? j.find("events") : j.end();
  if (!j.is_object() || events == j.end() || !events->is_array()) return Fail("script needs an \"events\" array");
  std::vector<ScriptCommand> out;
  std::vector<std::string> problems;
  for (size_t i = 0; i < events->size(); ++i) {
    const Json& e = (*events)[i];
    // The list is reused between events, so it must be emptied here or one event's faults would
    // condemn the next.
    problems.clear();
    if (!e.is_object()) {
      engine::Log::Warn("script event {}: must be an object; skipped", i);
      continue;
    }
    const bool input = e.contains("type"), impact = e.contains("impact"), shatter = e.contains("shatter"),
               hit = e.contains("hit"), spawn = e.contains("spawn"), stamp = e.contains("stamp");
    // Counts how many command members the event has. From here on exactly one of the six flags is
    // set, which is why the order of the kind tests further down makes no difference.
    const int commands = int{input} + int{impact} + int{shatter} + int{hit} + int{spawn} + int{stamp};
    if (commands == 0) {
      UnknownMembers(e, {"frame", "time"}, "", problems);
      engine::Log::Warn("script event {}: no \"type\", \"impact\", \"shatter\", \"hit\", \"spawn\" or \"stamp\"{}{}; skipped", i,
                        problems.empty() ? "" : ": ", fmt::join(problems, "; "));
      continue;
    }
    if (commands > 1) {
      // Running one part of it would play something the author did not write.
      engine::Log::Warn("script event {}: one event carries one of \"type\", \"impact\", \"shatter\", \"hit\", \"spawn\" and \"stamp\"; skipped", i);
      continue;
    }
    if (input) continue;  // the scripted input's, which reports its own problems
    const char* kind = impact ? "impact" : hit ? "hit" : shatter ? "shatter" : stamp ? "stamp" : "spawn";
    // "time" is not accepted here, although the check for events without a command lets it pass:
    // these commands run by frame number alone.
    UnknownMembers(e, {"frame", kind}, "", problems);
    ScriptCommand c;
    // A missing or bad frame does not end the parsing, so the warning can list faults in the body
    // as well. The number has to be written as an integer; 4.0 is refused.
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
             : stamp   ? ScriptCommand::Kind::Stamp
                       : ScriptCommand::Kind::Spawn;
    if (!body.is_object()) {
      problems.push_back(fmt::format("\"{}\" must be an object", kind));
    } else {
      if (impact)
        UnknownMembers(body, {"x", "y", "radius", "intensity", "chunk", "body"}, " in \"impact\"", problems);
      else if (stamp)
        UnknownMembers(body, {"x", "y", "radius", "minRange", "texture"}, " in \"stamp\"", problems);
      else if (hit)
        UnknownMembers(body, {"x", "y", "radius", "damage"}, " in \"hit\"", problems);
      else if (shatter)
        UnknownMembers(body, {"x", "y"}, " in \"shatter\"", problems);
      else
        UnknownMembers(body, {"asteroid", "x", "y", "vx", "vy"}, " in \"spawn\"", problems);
      c.position = glm::vec2(Number(body, "x", -kMaxImpactCoordinate, kMaxImpactCoordinate, 0.0f, problems),
                             Number(body, "y", -kMaxImpactCoordinate, kMaxImpactCoordinate, 0.0f, problems));
      if (spawn) {
        // Used when "asteroid" is absent. The enum is stored as an int, the form SpawnAsteroidAt
        // takes.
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
        // A string is a chunk's name, even "3"; a bare 3 is its number. Without this member the
        // impact strikes whatever chunks it reaches instead of picked ones.
        auto chunk = body.find("chunk");
        if (chunk != body.end()) {
          if (chunk->is_string() && !chunk->get<std::string>().empty())
            c.chunkName = chunk->get<std::string>();
          else if (chunk->is_number_integer() && !(chunk->is_number_unsigned() && chunk->get<uint64_t>() > INT32_MAX) &&
                   chunk->get<int64_t>() >= 0 && chunk->get<int64_t>() <= INT32_MAX)
            c.chunkNumber = static_cast<int>(chunk->get<int64_t>());
          else
            problems.push_back("\"chunk\" must be a chunk's name or a whole number from 0 to 2147483647");
        }
        // Read after "chunk", because it is only valid with a number. Chunk numbers can repeat
        // between bodies, so {"chunk": 2, "body": "Terra"} narrows the strike to chunk 2 of Terra.
        auto owner = body.find("body");
        if (owner != body.end()) {
          if (!owner->is_string() || owner->get<std::string>().empty())
            problems.push_back("\"body\" must be a body's name");
          else if (c.chunkNumber < 0)
            problems.push_back("\"body\" goes with a chunk's number");
          else
            c.chunkBody = owner->get<std::string>();
        }
      } else if (stamp) {
        c.radius = Number(body, "radius", 0.0f, kMaxImpactRange, 5.0f, problems);
        c.minRange = Number(body, "minRange", 0.0f, kMaxImpactIntensity, 0.0f, problems);
        // A stamp of radius 5 may have a minRange of up to 5; with 6 the event is skipped.
        if (c.minRange > c.radius) problems.push_back("\"minRange\" must not exceed \"radius\"");
        auto texture = body.find("texture");
        if (texture != body.end() && !(texture->is_string() && texture->get<std::string>() == "cracks"))
          problems.push_back("\"texture\" must be \"cracks\"");
      } else if (hit) {
        c.radius = Number(body, "radius", 0.0f, kMaxImpactRange, 1.0f, problems);
        // Damage travels in the intensity field; ApplyScriptCommands and ScriptCommandToJson read
        // it back from there for hits.
        c.intensity = Number(body, "damage", 0.0f, kMaxHitDamage, 10.0f, problems);
      }
    }
    if (!problems.empty()) {
      engine::Log::Warn("script event {}: {}; skipped", i, fmt::join(problems, "; "));
      continue;
    }
    out.push_back(c);
  }
  // Stable, so events of the same frame run in the order they were written.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
  return out;
}

// Puts the path in front of parse errors, so the message tells which script is at fault. Files
// above the shared size limit for data files are not accepted.
engine::codec::Result<std::vector<ScriptCommand>> LoadScriptCommandsFile(const std::string& path) {
  auto file = engine::codec::ReadFileText(path, engine::codec::kMaxDataFileBytes);
  if (!file) return Fail("script " + file.Error());
  auto r = ParseScriptCommands(file.Value());
  if (!r) return Fail(path + ": " + r.Error());
  return r;
}

// Replaces the whole timeline. It sorts again because the commands may come from code rather than
// from the parser; an empty list switches scripting off.
void SetScriptCommands(std::vector<ScriptCommand> commands) {
  std::stable_sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
  gTimeline = std::move(commands);
}

int ApplyScriptCommands(int frameIndex) {
  int ran = 0;
  // Finds the first command of this frame. With frames 3, 5, 5 and 9, index 5 starts at the second
  // entry, runs two commands and returns 2. Nothing is marked as done: a frame that is never asked
  // for is missed, and asking twice runs its commands twice.
  auto it = std::lower_bound(gTimeline.begin(), gTimeline.end(), frameIndex,
                             [](const ScriptCommand& c, int f) { return c.frame < f; });
  for (; it != gTimeline.end() && it->frame == frameIndex; ++it, ++ran) {
    // An impact that names a chunk must be caught before the plain impact below, which would
    // strike everything in reach.
    if (it->kind == ScriptCommand::Kind::Impact && (!it->chunkName.empty() || it->chunkNumber >= 0)) {
      if (ImpactChunk(it->position, it->radius, it->intensity, it->chunkName, it->chunkNumber, it->chunkBody) == 0)
        engine::Log::Info("script: no chunk {} to strike",
                          it->chunkName.empty() ? std::to_string(it->chunkNumber) : it->chunkName);
    } else if (it->kind == ScriptCommand::Kind::Impact)
      ImpactAt(it->position, it->radius, it->intensity);
    else if (it->kind == ScriptCommand::Kind::Stamp)
      StampAt(it->position, it->radius, it->minRange);
    else if (it->kind == ScriptCommand::Kind::Hit)
      HitAt(it->position, it->radius, it->intensity);
    else if (it->kind == ScriptCommand::Kind::Spawn)
      SpawnAsteroidAt(it->position, it->asteroid, it->velocity);
    else if (!ShatterAt(it->position))
      engine::Log::Info("script: no planet under ({}, {}) to shatter", it->position.x, it->position.y);
  }
  // The number of commands run, including those that found nothing to strike.
  return ran;
}

// Strikes the chunks whose grid lies within reach of the blast and returns how many that was.
// Without an engine, or with values IsFiniteImpact refuses, it does nothing and returns 0.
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
    // Brings the point into grid cells counted from the grid's corner, and the radius into the
    // same unit. At scale 0.5 a radius of 5 covers 10 cells, so a point at x = -8 still reaches
    // the grid while one at -12 is passed over.
    const glm::vec3 local = chunk->transform().InverseTransformPoint(p) + g.offset3;
    const float r = radius / chunk->spawner->transform().localScale().x;
    if (local.x < -r || local.y < -r || local.x > static_cast<float>(g.sizeX) + r ||
        local.y > static_cast<float>(g.sizeY) + r)
      continue;
    // The last argument is true for the first chunk struck and false for the others.
    chunk->ObjectImpact(p, radius, intensity, hit == 0);
    ++hit;
  }
  return hit;
}

int ImpactChunk(glm::vec2 worldPosition, float radius, float intensity, const std::string& name, int number,
                const std::string& body) {
  if (!engine::Engine::Exists() || !IsFiniteImpact(glm::vec3(worldPosition, 0.0f), radius, intensity)) return 0;
  // Without a name or a number there is nothing to match, so no chunk is struck.
  if (name.empty() && number < 0) return 0;
  gChunks.clear();
  engine::Engine::Get().FindObjectsOfType(gChunks);
  int hit = 0;
  for (VoxelObject* chunk : gChunks) {
    if (!chunk->spawner || chunk->sceneObject().pendingDestroy() || chunk->core().destroyRequested) continue;
    // A name takes precedence over a number. A number alone matches that index in each body, so
    // several chunks may be struck. There is no reach test here, unlike in ImpactAt: the chunk is
    // picked by identity, and ObjectImpact gets the blast even when it lies far away.
    const bool match = !name.empty() ? chunk->sceneObject().name() == name
                                     : chunk->objectIndex() == number && (body.empty() || chunk->spawner->objectName == body);
    if (!match) continue;
    chunk->ObjectImpact(glm::vec3(worldPosition, 0.0f), radius, intensity, hit == 0);
    ++hit;
  }
  return hit;
}

namespace {
// The crack picture: the antimatter's own once its content is built, else read once from the
// generated folder, as that content would.
const VoxelImage* ScriptStampTexture() {
  if (const auto* field = Quillon::Weapons::FieldWeapons(); field && !field->explosionCracks.empty())
    return &field->explosionCracks;
  // The flag is set before reading, so a missing picture is looked for and logged once, not on
  // each stamp. The weapon content is checked first on each call, so its picture is used as soon
  // as it is there, even after a failed read.
  static VoxelImage loaded;
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::string error;
    if (!LoadVoxelImage(Quillon::Weapons::AntiMatterCracksPath(), loaded, error))
      engine::Log::Error("script: the crack stamp cannot be read ({}); stamps do nothing", error);
  }
  return loaded.empty() ? nullptr : &loaded;
}
}  // namespace

// Presses the crack picture into the chunks in reach and returns how many it went to; without the
// picture it returns 0.
int StampAt(glm::vec2 worldPosition, float radius, float minRange) {
  if (!engine::Engine::Exists() || !IsFiniteImpact(glm::vec3(worldPosition, 0.0f), radius, minRange)) return 0;
  const VoxelImage* texture = ScriptStampTexture();
  if (!texture) return 0;
  gChunks.clear();
  engine::Engine::Get().FindObjectsOfType(gChunks);
  int hit = 0;
  const glm::vec3 p(worldPosition, 0.0f);
  for (VoxelObject* chunk : gChunks) {
    if (!chunk->spawner || chunk->sceneObject().pendingDestroy() || chunk->core().destroyRequested) continue;
    const VoxelGrid& g = chunk->spawner->grid;
    const glm::vec3 local = chunk->transform().InverseTransformPoint(p) + g.offset3;
    // The same reach test as in ImpactAt: a radius of 3 at scale 0.5 widens the grid's bounds by 6
    // cells on each side.
    const float r = radius / chunk->spawner->transform().localScale().x;
    if (local.x < -r || local.y < -r || local.x > static_cast<float>(g.sizeX) + r ||
        local.y > static_cast<float>(g.sizeY) + r)
      continue;
    // minRange goes where an impact passes its intensity, which is also why it was checked in that
    // place above and why the parser limits it by the largest intensity.
    chunk->ObjectImpact(p, radius, minRange, false, texture);
    ++hit;
  }
  return hit;
}

// Writes one event, not a whole script: the caller has to put it into an "events" array before
// ParseScriptCommands can read it. A chunk's name wins over its number, and the body is written
// only beside a number, as the parser demands.
engine::codec::Json ScriptCommandToJson(const ScriptCommand& c) {
  // Through double, which holds every float exactly: the copy reads back the same bits.
  const auto d = [](float f) { return static_cast<double>(f); };
  Json body = {{"x", d(c.position.x)}, {"y", d(c.position.y)}};
  const char* kind = "impact";
  switch (c.kind) {
    case ScriptCommand::Kind::Impact:
      body["radius"] = d(c.radius);
      body["intensity"] = d(c.intensity);
      if (!c.chunkName.empty()) {
        body["chunk"] = c.chunkName;
      } else if (c.chunkNumber >= 0) {
        body["chunk"] = c.chunkNumber;
        if (!c.chunkBody.empty()) body["body"] = c.chunkBody;
      }
      break;
    case ScriptCommand::Kind::Shatter: kind = "shatter"; break;
    case ScriptCommand::Kind::Hit:
      kind = "hit";
      body["radius"] = d(c.radius);
      body["damage"] = d(c.intensity);
      break;
    case ScriptCommand::Kind::Spawn: {
      kind = "spawn";
      const char* sizes[] = {"Small", "Medium", "Large"};
      // The clamp keeps the index inside the three names; a size of 7 is written as "Large".
      body["asteroid"] = sizes[std::clamp(c.asteroid, 0, 2)];
      body["vx"] = d(c.velocity.x);
      body["vy"] = d(c.velocity.y);
      break;
    }
    case ScriptCommand::Kind::Stamp:
      kind = "stamp";
      body["radius"] = d(c.radius);
      body["minRange"] = d(c.minRange);
      body["texture"] = "cracks";
      break;
  }
  return Json{{"frame", c.frame}, {kind, std::move(body)}};
}

// Deals damage to the objects under a circle, through the same controller that handles collisions.
// It needs that controller in the scene and returns 0 without one. The result counts the objects
// for which the controller reported a hit, not those the circle touched.
int HitAt(glm::vec2 worldPosition, float radius, float damage) {
  CollisionController* dispatch = CollisionController::instance();
  if (!engine::Engine::Exists() || !dispatch || !IsFiniteImpact(glm::vec3(worldPosition, 0.0f), radius, 0.0f)) return 0;
  // A buffer of fixed size shared with other queries. The list of objects below has the same size,
  // so it cannot overflow.
  auto& found = Quillon::Utilities::PhysicsPool::colliders2D;
  const int n = engine::Physics2D::OverlapCircle(worldPosition, radius, found, static_cast<int>(Layers::DefaultQuery));
  // Copied out first: a hit can start queries of its own.
  std::array<engine::Ref<engine::SceneObject>, Quillon::Utilities::PhysicsPool::colliders2D.size()> objects;
  size_t count = 0;
  for (int i = 0; i < n; ++i) {
    engine::Collider2D* c = found[static_cast<size_t>(i)];
    // Voxel chunks are left out here; impacts, stamps and shatters are the commands for them.
    if (!c || c->sceneObject().GetComponent<VoxelObject>()) continue;
    engine::SceneObject* o = &c->sceneObject();
    // An object with several colliders is found once for each of them. Without this check, two
    // colliders in the circle would mean double damage.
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
  // Ships taken out by their shield were reset to null and are skipped here.
  for (size_t k = 0; k < count; ++k)
    if (engine::SceneObject* o = objects[k].get())
      if (dispatch->CheckCollisionObject(*o, glm::vec3(worldPosition, 0.0f), damage)) ++hit;
  return hit;
}

// Returns the new asteroid, or null without an engine, for a size outside 0..2 or when nothing
// could be created. The range is checked before the cast, so the template is only asked for sizes
// that exist.
engine::SceneObject* SpawnAsteroidAt(glm::vec2 worldPosition, int size, glm::vec2 velocity) {
  if (!engine::Engine::Exists() || size < 0 || size > 2) return nullptr;
  engine::SceneObject* rock = engine::Instantiate(PlayAreaContent::AsteroidTemplate(static_cast<AsteroidSize>(size)),
                                                  glm::vec3(worldPosition, 0.0f));
  if (!rock) return nullptr;
  rock->SetName(rock->name() + " (spawned)");
  // The velocity is set only when the asteroid has a body of its own; otherwise it is ignored.
  if (auto* rb = rock->GetComponent<engine::Rigidbody2D>()) rb->SetVelocity(velocity);
  return rock;
}

// Shatters the planet whose chunk owns the grid cell under the point. True means that one was
// found; at most one is shattered per call.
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
    // Rounds down to the cell that holds the point: 12.7 lies in cell 12.
    const int x = static_cast<int>(std::floor(local.x)), y = static_cast<int>(std::floor(local.y));
    if (!g.Contains(x, y) || x >= g.sizeX || y >= g.sizeY) continue;
    // The grid belongs to the spawner and can hold the cells of several chunks, so lying inside it
    // is not enough. Without the owner test the first chunk in the list would be taken, even with
    // the point over another chunk or over empty space.
    if (g.chunkPointsIndex[g.GetIndex(x, y)] != chunk->objectIndex()) continue;
    chunk->ShatterPlanet();
    return true;
  }
  return false;
}
