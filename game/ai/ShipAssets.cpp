/*
 * Turns the JSON files of ship classes, ships, factions and starting opinions into the read-only
 * records that spawns use. Load runs in dependency order, because ships look up their class by
 * name and factions look up their ships by name. A record that could not be used is logged and
 * left out, while a bad optional member costs only that member, so one mistake does not stop the
 * rest from loading. The library owns the records through unique_ptr, so the raw pointers between
 * them hold while the lists grow, until the next Load clears them. Sprites and shield meshes are
 * built here as well, once per ship rather than per spawn.
 */
#include "game/ai/ShipAssets.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/codec/FileRead.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Resources.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/ai/HullSprite.h"
#include "game/ai/ShipContent.h"

namespace Quillon::AI {

using engine::codec::Json;
using engine::codec::JsonReader;

namespace {

// Points from [[x, y], ...]; false (and `problem` set) on anything else.
bool ReadPoints(const Json& object, const char* key, std::vector<glm::vec2>& out, std::string& problem) {
  // Emptied first, so a missing member gives an empty list and still counts as success. Callers
  // that need points must check the size themselves.
  out.clear();
  auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_array()) {
    problem = std::string("member \"") + key + "\" must be an array of [x, y] points";
    return false;
  }
  // One bad entry drops the whole list, so a caller sees either every point or none. Numbers are
  // not tested for being finite here; IsUsableOutline and the muzzle filter do that for their own
  // lists.
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& p = (*it)[i];
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
      problem = std::string("member \"") + key + "\"[" + std::to_string(i) + "] must be [x, y]";
      out.clear();
      return false;
    }
    out.emplace_back(p[0].get<float>(), p[1].get<float>());
  }
  return true;
}

// Reads [r, g, b] or [r, g, b, a] and clamps each number to 0..1, so 1.5 becomes 1. A missing
// member is a success that leaves `out` as the caller set it, which is how the defaults of the
// record survive.
bool ReadColour(const Json& object, const char* key, engine::Colour& out, std::string& problem) {
  auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_array() || (it->size() != 3 && it->size() != 4)) {
    problem = std::string("member \"") + key + "\" must be [r, g, b] or [r, g, b, a]";
    return false;
  }
  // Filled in a local and copied out only at the end, so a colour that fails at its third number
  // does not leave `out` half changed. With three numbers the fourth component keeps the value it
  // starts with here.
  engine::Colour c{1.0f};
  for (size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_number()) {
      problem = std::string("member \"") + key + "\" must hold numbers";
      return false;
    }
    c[static_cast<int>(i)] = std::clamp((*it)[i].get<float>(), 0.0f, 1.0f);
  }
  out = c;
  return true;
}

// Returns null on every failure, and the callers store that null as the sprite, so a ship without
// a readable picture still loads. An empty folder or name means no sprite was asked for and gives
// no warning.
std::shared_ptr<engine::Sprite> LoadHullSprite(const std::string& folder, const std::string& name,
                                               const std::string& where) {
  if (folder.empty() || name.empty()) return nullptr;
  const std::string path = folder + "/" + name + ".png";
  // The file size is capped before decoding and the width and height (2048) during it, so a huge
  // image costs a warning instead of a large allocation.
  auto bytes = engine::codec::ReadFileBytes(path, engine::codec::kMaxMediaFileBytes);
  if (!bytes) {
    engine::Log::Warn("ShipData {}: member \"shipSprite\": {} cannot be read ({}); the hull is drawn without it", where,
                      path, bytes.Error());
    return nullptr;
  }
  auto tex = engine::Texture2D::Create(1, 1);
  std::string error;
  engine::codec::PngLimits limits;
  limits.maxWidth = limits.maxHeight = 2048;
  if (!tex->LoadImage(engine::codec::ByteSpan(bytes.Value().data(), bytes.Value().size()), &error, limits)) {
    engine::Log::Warn("ShipData {}: member \"shipSprite\": {} is not a usable image ({})", where, path, error);
    return nullptr;
  }
  return engine::Sprite::Create(tex, glm::vec4(0.0f), glm::vec2(0.5f), kHullPixelsPerUnit);
}

// "turrets": {"sprite", "outline" (the sprite tool's), "muzzles", "fireObject", tuning, "mounts":
// [{"position", "primary"}]}. A bad member is logged and that part left out; the ship still flies.
void ReadTurrets(const Json& json, ShipData& d, const std::string& spriteFolder, const std::string& where) {
  if (!json.is_object()) {
    engine::Log::Warn("ShipData {}: member \"turrets\" must be an object; no turrets", where);
    return;
  }
  // Edits the turrets inside the ship record directly. Each Get passes the current value as its
  // fallback, so an absent tuning member keeps the default of ShipTurrets.
  ShipTurrets& t = d.turrets;
  JsonReader r(json);
  t.spriteName = r.Get<std::string>("sprite", "");
  // Falls back to what the ship itself fires, so the ship's own "fireObject" has to be read before
  // this function is called.
  t.fireObjectName = r.Get<std::string>("fireObject", d.fireObjectName);
  t.scanRadius = r.Get<float>("scanRadius", t.scanRadius);
  t.scanRate = r.Get<float>("scanRate", t.scanRate);
  t.fireRate = r.Get<float>("fireRate", t.fireRate);
  t.secondaryFireRate = r.Get<float>("secondaryFireRate", t.secondaryFireRate);
  t.rotationSpeed = r.Get<float>("rotationSpeed", t.rotationSpeed);
  t.activationTime = r.Get<float>("activationTime", t.activationTime);
  // These three are parsed by hand below or belong to the sprite tool, so the reader is told about
  // them before its errors are reported.
  for (const char* k : {"outline", "muzzles", "mounts"}) r.Known(k);
  if (!r.Ok()) engine::Log::Warn("ShipData {}: member \"turrets\": {}", where, r.ErrorText());
  const ShipTurrets defaults;
  // Replaces an out-of-range value with the default, not with the nearest bound: a fireRate of 90
  // goes back to the default rather than to 60. The isfinite test comes first because an infinite
  // value must not pass into the timers and ranges.
  auto keep = [&](float& v, float lo, float hi, float fallback, const char* field) {
    if (std::isfinite(v) && v >= lo && v <= hi) return;
    engine::Log::Warn("ShipData {}: member \"turrets.{}\" {} must be from {} to {}; using {}", where, field, v, lo, hi, fallback);
    v = fallback;
  };
  keep(t.scanRadius, 0.0f, 1000.0f, defaults.scanRadius, "scanRadius");
  keep(t.scanRate, 0.0f, 60.0f, defaults.scanRate, "scanRate");
  keep(t.fireRate, 0.0f, 60.0f, defaults.fireRate, "fireRate");
  keep(t.secondaryFireRate, 0.0f, 60.0f, defaults.secondaryFireRate, "secondaryFireRate");
  keep(t.rotationSpeed, 0.0f, 1000.0f, defaults.rotationSpeed, "rotationSpeed");
  keep(t.activationTime, 0.0f, 3600.0f, defaults.activationTime, "activationTime");
  std::string problem;
  if (!ReadPoints(json, "muzzles", t.muzzles, problem)) engine::Log::Warn("ShipData {}: member \"turrets\": {}", where, problem);
  // A JSON number may be too large for a float, so points that are not finite are removed one by
  // one and the good muzzles stay.
  t.muzzles.erase(std::remove_if(t.muzzles.begin(), t.muzzles.end(),
                                 [](glm::vec2 p) { return !std::isfinite(p.x) || !std::isfinite(p.y); }),
                  t.muzzles.end());
  if (t.muzzles.size() > ShipTurrets::kMuzzleSlots) {
    engine::Log::Warn("ShipData {}: member \"turrets.muzzles\": a turret has {} muzzles; the first {} are used", where,
                      t.muzzles.size(), ShipTurrets::kMuzzleSlots);
    t.muzzles.resize(ShipTurrets::kMuzzleSlots);
  }
  // A turret without a usable muzzle gets one at its own origin. From here on the list holds at
  // least one point and at most kMuzzleSlots, so code that picks a muzzle need not handle an empty
  // list.
  if (t.muzzles.empty()) t.muzzles.push_back(glm::vec2(0.0f));
  if (auto m = json.find("mounts"); m != json.end() && m->is_array()) {
    for (size_t i = 0; i < m->size(); ++i) {
      const Json& e = (*m)[i];
      TurretMount mount;
      auto pos = e.is_object() ? e.find("position") : e.end();
      // The order of the tests matters: `pos` is followed only once it is known not to be the end,
      // and its elements are read only once it is known to hold two.
      if (pos == e.end() || !pos->is_array() || pos->size() != 2 || !(*pos)[0].is_number() || !(*pos)[1].is_number() ||
          !std::isfinite((*pos)[0].get<float>()) || !std::isfinite((*pos)[1].get<float>())) {
        engine::Log::Warn("ShipData {}: member \"turrets.mounts[{}]\" needs a \"position\" [x, y]; left off", where, i);
        continue;
      }
      mount.position = {(*pos)[0].get<float>(), (*pos)[1].get<float>()};
      if (auto p = e.find("primary"); p != e.end() && p->is_boolean()) mount.primary = p->get<bool>();
      // Tested after the position check, so faulty entries take up no slot. With the list full,
      // the next good entry gives the warning and ends the loop; a file with exactly kMountSlots
      // good mounts gives none.
      if (t.mounts.size() == ShipTurrets::kMountSlots) {
        engine::Log::Warn("ShipData {}: member \"turrets.mounts\": only {} turrets fit; the rest are left off", where,
                          ShipTurrets::kMountSlots);
        break;
      }
      t.mounts.push_back(mount);
    }
  } else {
    engine::Log::Warn("ShipData {}: member \"turrets.mounts\" must be a list; no turrets", where);
  }
  if (!t.spriteName.empty()) t.sprite = LoadHullSprite(spriteFolder, t.spriteName, where);
}

}  // namespace

// Uses the shoelace formula: half the sum of the cross products of neighbouring points is the
// signed area, and fabs accepts either winding. The unit square (0,0) (1,0) (1,1) (0,1) sums to 0
// + 1 + 1 + 0 = 2, so its area is 1. Three points on one line sum to 0 and are rejected, as is a
// figure of eight whose halves cancel out.
bool IsUsableOutline(std::span<const glm::vec2> points) {
  if (points.size() < 3) return false;
  double area = 0.0;
  for (size_t i = 0; i < points.size(); ++i) {
    // The modulo joins the last point back to the first to close the outline. Only `a` is tested
    // for being finite, since each `b` takes its turn as `a`.
    const glm::vec2 a = points[i], b = points[(i + 1) % points.size()];
    if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return std::fabs(area) * 0.5 > 1e-4;
}

// Builds a fan around the centre and three bands of quads outside it. An outline of n points gives
// 1 + 4n vertices and 7n triangles, so four points make 17 vertices and 28 triangles. The caller
// should pass an outline that IsUsableOutline accepts; an empty one yields a single vertex and no
// triangles.
std::shared_ptr<engine::Mesh> BuildShieldMesh(std::span<const glm::vec2> outline) {
  // Four rings from the centre out to the outline: enough vertices for a hit to light only
  // the side it struck, few enough to walk on every hit.
  constexpr int kRings = 4;
  // The centre is the plain average of the points, so it leans towards the side where they lie
  // closer together. The test on n avoids a division by zero.
  const int n = static_cast<int>(outline.size());
  glm::vec2 centre{0.0f};
  for (glm::vec2 p : outline) centre += p;
  if (n > 0) centre /= static_cast<float>(n);
  std::vector<glm::vec3> v{{centre, 0.0f}};
  std::vector<glm::vec4> c{{0.0f, 0.0f, 0.0f, 1.0f}};
  std::vector<int> tris;
  // Ring r is the outline shrunk towards the centre by r / 4, so the last ring lies on the outline
  // itself. Point i of ring r gets index 1 + (r - 1) * n + i, which the triangle loops rely on.
  // The green channel holds the same fraction: 0 at the centre, then 0.25, 0.5, 0.75 and 1 at the
  // rim.
  for (int r = 1; r <= kRings; ++r) {
    const float t = static_cast<float>(r) / kRings;
    for (int i = 0; i < n; ++i) {
      v.emplace_back(centre + (outline[static_cast<size_t>(i)] - centre) * t, 0.0f);
      c.emplace_back(0.0f, t, 0.0f, 1.0f);
    }
  }
  // The innermost ring joins the centre, vertex 0, with one triangle per edge; the modulo closes
  // the ring.
  for (int i = 0; i < n; ++i) tris.insert(tris.end(), {0, 1 + i, 1 + (i + 1) % n});
  // Each step joins ring r to ring r + 1 with two triangles per edge. For n = 4 and r = 1, inner
  // is 1 and outer is 5; the last edge, i = 3, wraps to j = 0 and gives (4, 8, 5) and (4, 5, 1).
  for (int r = 1; r < kRings; ++r) {
    const int inner = 1 + (r - 1) * n, outer = 1 + r * n;
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      tris.insert(tris.end(), {inner + i, outer + i, outer + j, inner + i, outer + j, inner + j});
    }
  }
  auto mesh = engine::Mesh::Create();
  mesh->SetVertices(v);
  mesh->SetColours(c);
  mesh->SetTriangles(tris);
  return mesh;
}

// Returns a list in which the index of a faction equals its ID, with no null in it, so callers can
// index by ID. IDs 0, 1 and 3 give a list of two: 3 does not fit in three slots and is reported
// with 2 as the missing ID. The pointers are borrowed from the caller, and null entries in the
// input are skipped.
std::vector<const Faction*> OrderFactionsById(std::span<const Faction* const> loaded) {
  const int n = static_cast<int>(loaded.size());
  std::vector<const Faction*> byId(static_cast<size_t>(n), nullptr);
  std::vector<const Faction*> unplaced;
  for (const Faction* f : loaded) {
    if (!f) continue;
    // With n entries, an ID of n or more means that some ID below n is missing, so such a faction
    // could not have stayed after the gap check anyway.
    if (f->ID < 0 || f->ID >= n) {
      unplaced.push_back(f);
      continue;
    }
    // A reference into the list, so the assignment below fills the slot. The first faction to
    // claim an ID keeps it; a later one is logged here and does not go on to `unplaced`, so it is
    // reported once.
    const Faction*& slot = byId[static_cast<size_t>(f->ID)];
    if (slot) {
      engine::Log::Error("Faction '{}': ID {} is already taken by '{}'; left out (IDs must be unique)", f->factionName, f->ID,
                         slot->factionName);
      continue;
    }
    slot = f;
  }
  // The list stops at the first missing ID: every faction after a gap would sit at an index
  // that is not its ID.
  size_t count = 0;
  while (count < byId.size() && byId[count]) ++count;
  // Factions that had a valid slot but sit behind the gap join those whose ID was too high. With
  // IDs 0, 2 and 2, the second 2 is dropped as a duplicate, slot 1 is empty, and the first 2 is
  // left out here.
  for (size_t i = count; i < byId.size(); ++i)
    if (byId[i]) unplaced.push_back(byId[i]);
  for (const Faction* f : unplaced)
    engine::Log::Error("Faction '{}': ID {} leaves a gap (IDs run from 0 without gaps; ID {} is missing); left out",
                       f->factionName, f->ID, count);
  // Cuts off the gap and everything after it, which also removes the remaining null slots.
  byId.resize(count);
  return byId;
}

std::string GeneratedShipFolder() { return (engine::Paths::GeneratedDirectory(VC_BINARY_DIR) / "ships").string(); }

// Loads one generated picture by name, from the same folder the shared library reads; `where` only
// labels the log lines. Null means there is no usable picture.
std::shared_ptr<engine::Sprite> LoadGeneratedShipSprite(const std::string& name, const std::string& where) {
  return LoadHullSprite(GeneratedShipFolder(), name, where);
}

// Loaded on the first call and kept for the rest of the program. The effects must be registered
// before Load, because AddShipData looks each one up by name as it reads the ship. Returning the
// library from the lambda leaves the records in place, so pointers between them stay valid.
ShipLibrary& ShipLibrary::Shared() {
  static ShipLibrary library = [] {
    RegisterShipContent();  // names the effects the ship data refer to
    ShipLibrary l;
    l.Load(engine::Resources::Shared(), GeneratedShipFolder());
    return l;
  }();
  return library;
}

// May be called again to reload, but that destroys the old records: every ShipData, ShipClass or
// Faction pointer handed out before is then dangling and must be fetched anew.
void ShipLibrary::Load(const engine::Resources& resources, const std::string& spriteFolder) {
  classes_.clear();
  shipData_.clear();
  factions_.clear();
  loadedFactions_.clear();
  opinions_.clear();
  // Runs `add` on each JSON file of a folder. An unreadable or malformed file is logged and passed
  // over, so the others still load.
  auto each = [&](const char* folder, auto&& add) {
    for (const std::string& path : resources.ListFolder(folder, ".json")) {
      auto text = resources.LoadText(path);
      if (!text) {
        engine::Log::Error("{}: cannot be read ({})", path, text.Error());
        continue;
      }
      auto json = engine::codec::ParseJson(text.Value());
      if (!json) {
        engine::Log::Error("{}: not valid JSON ({})", path, json.Error());
        continue;
      }
      add(json.Value(), path);
    }
  };
  // Keep this order. A ship read before its class would lose the class, and a faction read before
  // its ships would find none of them.
  each(kShipClassFolder, [&](const Json& j, const std::string& p) { AddShipClass(j, p); });
  each(kShipDataFolder, [&](const Json& j, const std::string& p) { AddShipData(j, p, spriteFolder); });
  each(kFactionFolder, [&](const Json& j, const std::string& p) { AddFaction(j, p); });
  // The opinions file is optional: without it nothing is logged and there are no starting
  // opinions.
  if (auto text = resources.LoadText(kFactionOpinionsFile)) {
    auto json = engine::codec::ParseJson(text.Value());
    if (json)
      AddOpinions(json.Value(), kFactionOpinionsFile);
    else
      engine::Log::Error("{}: not valid JSON ({})", kFactionOpinionsFile, json.Error());
  }
}

// Returns the stored class, or null if it was left out. On a repeated name the earlier class
// stays, since ships may already be pointing at it.
const ShipClass* ShipLibrary::AddShipClass(const Json& json, const std::string& source) {
  JsonReader r(json);
  auto c = std::make_unique<ShipClass>();
  c->shipClass = r.Require<std::string>("shipClass", "");
  c->icon = r.Get<std::string>("icon", "");
  if (!r.Ok()) engine::Log::Warn("ShipClass ({}): {}", source, r.ErrorText());
  if (c->shipClass.empty()) {
    engine::Log::Error("ShipClass ({}): member \"shipClass\" must name the class; left out", source);
    return nullptr;
  }
  if (FindShipClass(c->shipClass)) {
    engine::Log::Error("ShipClass ({}): '{}' is defined twice; the first is kept", source, c->shipClass);
    return nullptr;
  }
  classes_.push_back(std::move(c));
  return classes_.back().get();
}

// Works in stages: read every member, refuse the record if a spawn could not use it, repair
// numbers out of range, then resolve names and build the sprites and mesh. Refusal comes before
// the costly loading. Returns the stored ship, or null when refused.
const ShipData* ShipLibrary::AddShipData(const Json& json, const std::string& source, const std::string& spriteFolder) {
  JsonReader r(json);
  auto d = std::make_unique<ShipData>();
  d->name = r.Require<std::string>("name", "");
  const std::string where = "'" + d->name + "' (" + source + ")";
  // Here and below the field's own value is the fallback, so the initialisers in ShipData are the
  // defaults for absent members.
  d->icon = r.Get<std::string>("icon", d->icon);
  d->shipSpriteName = r.Get<std::string>("shipSprite", d->shipSpriteName);
  const std::string className = r.Get<std::string>("shipClass", "");
  d->fireObjectName = r.Get<std::string>("fireObject", d->fireObjectName);
  d->scale = r.Get<float>("scale", d->scale);
  d->weight = r.Get<float>("weight", d->weight);
  d->repathRate = r.Get<float>("repathRate", d->repathRate);
  d->rotationSpeed = r.Get<float>("rotationSpeed", d->rotationSpeed);
  d->movementSpeed = r.Get<float>("movementSpeed", d->movementSpeed);
  d->sensorLayers = r.Get<uint32_t>("sensorLayers", d->sensorLayers);
  d->sensorPingRate = r.Get<float>("sensorPingRate", d->sensorPingRate);
  d->alertStatePeriod = r.Get<float>("alertStatePeriod", d->alertStatePeriod);
  d->fireRate = r.Get<float>("fireRate", d->fireRate);
  d->destroyedEffectName = r.Get<std::string>("destroyedEffect", d->destroyedEffectName);
  d->force = r.Get<float>("force", d->force);
  d->angleBeforeFiring = r.Get<float>("angleBeforeFiring", d->angleBeforeFiring);
  d->firingRange = r.Get<float>("firingRange", d->firingRange);
  d->maxHealth = r.Get<float>("maxHealth", d->maxHealth);
  d->maxShield = r.Get<float>("maxShield", d->maxShield);
  d->inRangeBeforeTimerStartToDisengage =
      r.Get<float>("inRangeBeforeTimerStartToDisengage", d->inRangeBeforeTimerStartToDisengage);
  d->timeBeforeDisengageRndTimeLower = r.Get<float>("timeBeforeDisengageRndTimeLower", d->timeBeforeDisengageRndTimeLower);
  d->timeBeforeDisengageRndTimeUpper = r.Get<float>("timeBeforeDisengageRndTimeUpper", d->timeBeforeDisengageRndTimeUpper);
  d->outOfRangeBeforeReEngage = r.Get<float>("outOfRangeBeforeReEngage", d->outOfRangeBeforeReEngage);
  d->reEngageFailSafeTime = r.Get<float>("reEngageFailSafeTime", d->reEngageFailSafeTime);
  d->EvasiveSphereRadius = r.Get<float>("EvasiveSphereRadius", d->EvasiveSphereRadius);
  d->EvasiveTargetSphereRadius = r.Get<float>("EvasiveTargetSphereRadius", d->EvasiveTargetSphereRadius);
  d->objectInFrontDistanceBeforeReverse =
      r.Get<float>("objectInFrontDistanceBeforeReverse", d->objectInFrontDistanceBeforeReverse);
  // Defaults to empty, unlike its neighbours, so that a missing start state is caught by the
  // refusal below.
  d->StartAiState = r.Get<std::string>("StartAiState", "");
  for (const char* k : {"polygonPoints", "shieldPoints", "shootPoints", "trailPoints", "shieldColour", "trailColour", "hull", "turrets"})
    r.Known(k);
  if (!r.Ok()) engine::Log::Warn("ShipData {}: {}", where, r.ErrorText());

  std::string problem;
  if (!ReadPoints(json, "polygonPoints", d->polygonPoints, problem) ||
      !ReadPoints(json, "shieldPoints", d->shieldPoints, problem) ||
      !ReadPoints(json, "shootPoints", d->shootPoints, problem) || !ReadPoints(json, "trailPoints", d->trailPoints, problem) ||
      !ReadColour(json, "shieldColour", d->shieldColour, problem))
    engine::Log::Warn("ShipData {}: {}", where, problem);
  if (auto it = json.find("trailColour"); it != json.end()) {
    if (it->is_array() && it->size() == 2) {
      // The two colours are wrapped in a small object so that ReadColour can look them up by key.
      // In a warning, "a" therefore means the head colour and "b" the tail colour.
      Json pair = Json::object({{"a", (*it)[0]}, {"b", (*it)[1]}});
      if (!ReadColour(pair, "a", d->trailColourStart, problem) || !ReadColour(pair, "b", d->trailColourEnd, problem))
        engine::Log::Warn("ShipData {}: member \"trailColour\": {}", where, problem);
    } else {
      engine::Log::Warn("ShipData {}: member \"trailColour\" must be [head colour, tail colour]", where);
    }
  }

  // What a spawn would crash on or draw wrong is refused here, once, with its member named.
  bool usable = true;
  // Only notes the refusal and lets the checks go on, so one run logs every reason at once instead
  // of one per attempt.
  auto refuse = [&](const std::string& why) {
    engine::Log::Error("ShipData {}: {}; left out", where, why);
    usable = false;
  };
  if (d->name.empty()) refuse("member \"name\" is missing");
  // A nameless ship does not also trigger this message, because no record with an empty name is
  // ever stored.
  if (FindShipData(d->name)) refuse("the name is used by another ship");
  if (!IsUsableOutline(d->polygonPoints))
    refuse("member \"polygonPoints\" needs at least three points enclosing an area");
  if (!IsUsableOutline(d->shieldPoints)) refuse("member \"shieldPoints\" needs at least three points enclosing an area");
  if (d->StartAiState.empty()) refuse("member \"StartAiState\" must name the state the ship starts in");
  // Written as a negated range so that a NaN fails too. A bad scale is refused rather than
  // replaced, as a ship of the wrong size would not be noticed from the log alone.
  if (!(std::isfinite(d->scale) && d->scale > 0.0f && d->scale <= 100.0f)) refuse("member \"scale\" must be above 0");
  if (!usable) return nullptr;

  // Takes the fallback instead of the nearest bound, as for the turrets: a maxHealth of -5 becomes
  // the default, not 0.
  auto clampField = [&](float& v, float lo, float hi, float fallback, const char* field) {
    if (std::isfinite(v) && v >= lo && v <= hi) return;
    engine::Log::Warn("ShipData {}: member \"{}\" {} must be from {} to {}; using {}", where, field, v, lo, hi, fallback);
    v = fallback;
  };
  const ShipData defaults;
  clampField(d->maxHealth, 0.0f, 1e6f, defaults.maxHealth, "maxHealth");
  clampField(d->maxShield, 0.0f, 1e6f, defaults.maxShield, "maxShield");
  clampField(d->timeBeforeDisengageRndTimeLower, 0.0f, 3600.0f, defaults.timeBeforeDisengageRndTimeLower,
             "timeBeforeDisengageRndTimeLower");
  // The lower time has to be settled first, as it is the minimum allowed here. With a lower time
  // of 20 and an upper of 10, the upper becomes the larger of 20 and the default, so the random
  // range cannot be reversed.
  clampField(d->timeBeforeDisengageRndTimeUpper, d->timeBeforeDisengageRndTimeLower, 3600.0f,
             std::max(d->timeBeforeDisengageRndTimeLower, defaults.timeBeforeDisengageRndTimeUpper),
             "timeBeforeDisengageRndTimeUpper");
  for (glm::vec2 p : d->shootPoints)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) d->shootPoints.clear();
  for (glm::vec2 p : d->trailPoints)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) d->trailPoints.clear();

  if (!className.empty()) {
    // An unknown class is only a warning: the pointer stays null and the ship is kept, so users of
    // shipClass must allow for null.
    d->shipClass = FindShipClass(className);
    if (!d->shipClass) engine::Log::Warn("ShipData {}: member \"shipClass\": no class '{}'", where, className);
  }
  // An empty name means no effect was asked for; an unknown one is logged and leaves
  // destroyedEffect at its default.
  if (!d->destroyedEffectName.empty()) {
    auto it = effects.find(d->destroyedEffectName);
    if (it != effects.end())
      d->destroyedEffect = it->second;
    else
      engine::Log::Warn("ShipData {}: member \"destroyedEffect\": no effect '{}'", where, d->destroyedEffectName);
  }
  d->shipSprite = LoadHullSprite(spriteFolder, d->shipSpriteName, where);
  // Has to come after the ship's own members are read, as the turrets take over its fireObject
  // when they name none.
  if (auto it = json.find("turrets"); it != json.end()) ReadTurrets(*it, *d, spriteFolder, where);
  // Relies on the shieldPoints check above, which ensures at least three finite points around an
  // area.
  d->shieldMesh = BuildShieldMesh(d->shieldPoints);
  shipData_.push_back(std::move(d));
  return shipData_.back().get();
}

// Checks one faction by itself. Repeated IDs and gaps show up only across the whole set, and
// OrderFactionsById sorts those out.
const Faction* ShipLibrary::AddFaction(const Json& json, const std::string& source) {
  JsonReader r(json);
  auto f = std::make_unique<Faction>();
  f->factionName = r.Require<std::string>("factionName", "");
  // Tells an ID that is present from one that is missing; an ID that is not a whole number is
  // caught by the -1 fallback.
  const bool hasId = r.Has("ID");
  f->ID = r.Require<int>("ID", -1);
  f->icon = r.Get<std::string>("icon", "");
  f->nameKey = r.Get<std::string>("nameKey", "");
  const auto names = r.Get<std::vector<std::string>>("shipData", {});
  r.Known("colour");
  const std::string where = "'" + f->factionName + "' (" + source + ")";
  if (!r.Ok()) engine::Log::Warn("Faction {}: {}", where, r.ErrorText());
  std::string problem;
  if (!ReadColour(json, "colour", f->colour, problem)) engine::Log::Warn("Faction {}: {}", where, problem);
  if (!hasId || f->ID < 0) {
    engine::Log::Error("Faction {}: member \"ID\" must be a whole number from 0; left out", where);
    return nullptr;
  }
  // Names become pointers here, so the ships must be loaded already. An unknown name is dropped
  // and the rest are kept; a name listed twice gives two entries.
  for (const std::string& n : names) {
    if (const ShipData* d = FindShipData(n))
      f->shipData.push_back(d);
    else
      engine::Log::Error("Faction {}: member \"shipData\": no ship '{}'", where, n);
  }
  // Kept, so the IDs after it keep their places; its spawns fall back to the template's ship.
  if (f->shipData.empty())
    engine::Log::Error("Faction {}: member \"shipData\" names no usable ship; its ships will be the template's own", where);
  factions_.push_back(std::move(f));
  // A borrowed view of factions_ in load order. The pointer is taken from the list because `f` is
  // empty after the move.
  loadedFactions_.push_back(factions_.back().get());
  return factions_.back().get();
}

// Flattens the nested records into single entries of the form (a, b, value). Each entry is stored
// only in the direction written; the opposite one needs its own record. Whether the IDs belong to
// loaded factions is not checked here.
void ShipLibrary::AddOpinions(const Json& json, const std::string& source) {
  auto list = json.is_object() ? json.find("factionOpinions") : json.end();
  if (list == json.end() || !list->is_array()) {
    engine::Log::Error("{}: needs a \"factionOpinions\" array", source);
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& rec = (*list)[i];
    JsonReader r(rec);
    const int a = r.Require<int>("faction", -2);
    // A record without "factions" counts as an empty list: it adds nothing and is not an error.
    const auto others = rec.is_object() && rec.contains("factions") ? rec["factions"] : Json::array();
    r.Known("factions");
    // Faction IDs run from 0; a negative one would give faction-less ships an opinion.
    if (!r.Ok() || a < 0 || !others.is_array()) {
      engine::Log::Error("{}: factionOpinions[{}]: {}; skipped", source, i,
                         !r.Ok()   ? r.ErrorText()
                         : a < 0   ? std::string("member \"faction\" must be a faction's ID, from 0")
                                   : std::string("member \"factions\" must be an array"));
      continue;
    }
    // Each opinion stands by itself, so a bad one is skipped and the others of the same faction
    // are kept. A value of 100 is accepted and 100.5 is skipped, not clamped.
    for (size_t k = 0; k < others.size(); ++k) {
      JsonReader o(others[k]);
      const int b = o.Require<int>("faction", -2);
      const float v = o.Require<float>("opinion", 0.0f);
      // Opinions move within -100..100 in play; a starting one beyond would never come back.
      if (!o.Ok() || b < 0 || !std::isfinite(v) || v < -100.0f || v > 100.0f) {
        engine::Log::Error("{}: factionOpinions[{}].factions[{}]: {}; skipped", source, i, k,
                           !o.Ok() ? o.ErrorText()
                           : b < 0 ? std::string("member \"faction\" must be a faction's ID, from 0")
                                   : std::string("member \"opinion\" must be a number from -100 to 100"));
        continue;
      }
      opinions_.push_back({a, b, v, source});
    }
  }
}

// An exact, case-sensitive match over the whole list; null when there is none. The pointer belongs
// to the library.
const ShipClass* ShipLibrary::FindShipClass(std::string_view name) const {
  for (const auto& c : classes_)
    if (c->shipClass == name) return c.get();
  return nullptr;
}

// Finds only ships that passed every check in AddShipData, so a refused ship looks the same as an
// unknown name. AddShipData also calls it to detect repeated names, which works because a ship is
// stored only at the very end.
const ShipData* ShipLibrary::FindShipData(std::string_view name) const {
  for (const auto& d : shipData_)
    if (d->name == name) return d.get();
  return nullptr;
}

}  // namespace Quillon::AI
