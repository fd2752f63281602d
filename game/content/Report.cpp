/*
 * Gathers the state of the running game into one JSON report. It joins two kinds of data: what
 * BuildReport reads from live objects at the moment of the call, and what the handlers added by
 * StartShipLog have gathered in file-level lists and counters. StartShipLog therefore has to run
 * before the play it should record. BuildReport copies that log and resets nothing, so a later
 * report contains the earlier hits again. Hashes of densities, meshes and motion allow two runs to
 * be compared exactly without storing the data itself.
 */
#include "game/ai/AIManager.h"
#include "game/gates/BrokenGate.h"
#include "game/gates/GateManager.h"
#include "game/content/Report.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/machineworld/MachineworldGenerator.h"
#include "game/machineworld/MachineworldShield.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/ControllableShip.h"
#include "game/ai/PlanetKiller.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipData.h"
#include "game/playarea/Asteroid.h"
#include "game/playarea/AsteroidShatter.h"
#include "game/playarea/BlackHoleSystem.h"
#include "game/playarea/Borders.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelSpawner.h"
#include "game/weapons/Spaceworm.h"
#include "game/weapons/SpacewormBody.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponTemplate.h"

namespace {
using engine::codec::Json;

Json Vec2(glm::vec2 v) { return Json::array({v.x, v.y}); }

// FNV-1a over the density bits: two runs of one script must give one value.
std::uint64_t DensityHash(const std::vector<float>& density) {
  std::uint64_t h = 1469598103934665603ull;
  for (float f : density) {
    // The bits are compared, not the values, so 0.0 and -0.0 give different hashes. Shifting takes
    // the lowest byte first whatever the machine's byte order: 1.0f is 0x3F800000 and feeds 00,
    // 00, 80, 3F.
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    for (int b = 0; b < 4; ++b) {
      h ^= (u >> (8 * b)) & 0xffu;
      h *= 1099511628211ull;
    }
  }
  return h;
}
// FNV-1a over the bits of what a replay must reproduce exactly.
struct ReportHash {
  std::uint64_t h = 1469598103934665603ull;
  // Takes the bytes as they lie in memory, one after another, so the order of calls is part of the
  // result. Adding, dropping or moving a call changes the hashes of reports that are otherwise
  // equal.
  void Bytes(const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  void Float(float f) { Bytes(&f, sizeof f); }
  void Vec(glm::vec2 v) { Float(v.x), Float(v.y); }
  void Word(std::uint64_t w) { Bytes(&w, sizeof w); }
};

// The chunk's mesh and collider, as built: vertices, triangle indices and circles.
std::uint64_t ChunkHash(const VoxelChunk& core) {
  // Each list is preceded by its length, so that values passing from the end of one list to the
  // start of the next still change the hash.
  ReportHash h;
  h.Word(core.meshVertices.size());
  for (const glm::vec3& v : core.meshVertices) h.Float(v.x), h.Float(v.y), h.Float(v.z);
  h.Word(core.meshTriangles.size());
  for (int i : core.meshTriangles) h.Bytes(&i, sizeof i);
  h.Word(core.shapes.size());
  for (const VoxelCircle& c : core.shapes) h.Vec(c.centre), h.Float(c.radius);
  return h.h;
}

// Every body's density and chunk meshes, and where every physics body is and how it moves.
std::uint64_t WorldHash() {
  ReportHash h;
  // Without an engine the result is the untouched starting value, not 0.
  if (!engine::Engine::Exists()) return h.h;
  std::vector<VoxelSpawner*> spawners;
  engine::Engine::Get().FindObjectsOfType(spawners);
  // Objects are hashed in the order the engine finds them, and nothing is sorted here. The same
  // bodies found in another order would give another hash.
  for (VoxelSpawner* s : spawners) {
    h.Word(DensityHash(s->grid.density));
    std::vector<VoxelObject*> found;
    s->sceneObject().GetComponentsInChildren(found);
    // Chunks on their way out may still be found, so they are skipped here. BuildReport leaves out
    // the same ones, which keeps this hash in step with the chunks it lists.
    for (VoxelObject* c : found)
      if (!c->sceneObject().pendingDestroy() && !c->core().destroyRequested) h.Word(ChunkHash(c->core()));
  }
  std::vector<engine::Rigidbody2D*> bodies;
  engine::Engine::Get().FindObjectsOfType(bodies);
  for (engine::Rigidbody2D* rb : bodies) {
    // Bodies about to be destroyed don't count towards the hash, like the chunks above.
    if (rb->sceneObject().pendingDestroy()) continue;
    h.Vec(rb->position()), h.Float(rb->rotation()), h.Vec(rb->velocity()), h.Float(rb->angularVelocity());
  }
  return h.h;
}

// Asteroids (whole rocks and fragments), the border and the black holes.
Json PlayAreaReport() {
  Json area = Json::object();
  area["borderRadius"] = Borders::instance ? Borders::instance->totalBorderSize() : 0.0f;
  Json rocks = Json::array();
  int fragments = 0;
  // Without an engine "asteroids" is an empty list and "fragments" is 0, but "blackHoles" is
  // absent altogether.
  if (engine::Engine::Exists()) {
    std::vector<Asteroid*> found;
    engine::Engine::Get().FindObjectsOfType(found);
    for (Asteroid* a : found) {
      if (a->sceneObject().pendingDestroy() || a->destroyed()) continue;
      // The AsteroidShatter component is what tells a fragment from a whole rock. Fragments are
      // just counted, which keeps the list down to the whole rocks.
      const bool fragment = a->GetComponent<AsteroidShatter>() != nullptr;
      if (fragment) {
        ++fragments;
        continue;
      }
      const glm::vec3 p = a->transform().position();
      // The distance is measured from the world's origin, so a rock at (3, 4) reports 5.
      rocks.push_back({{"name", a->name()}, {"health", a->Health}, {"position", Vec2(glm::vec2(p))},
                       {"distance", glm::length(glm::vec2(p))}});
    }
    Json holes = Json::array();
    std::vector<BlackHoleSystem*> bh;
    engine::Engine::Get().FindObjectsOfType(bh);
    for (BlackHoleSystem* h : bh)
      holes.push_back({{"position", Vec2(glm::vec2(h->transform().position()))}, {"wrecked", h->wrecked()}});
    area["blackHoles"] = std::move(holes);
  }
  area["asteroids"] = std::move(rocks);
  area["fragments"] = fragments;
  return area;
}
}  // namespace

namespace {
// This state lasts as long as the process and is cleared by nothing in here, so figures add up
// across scenes.
Json gShipLog = Json::array();
bool gShipLogStarted = false;
// A long battle hits ships millions of times; the report keeps the first ones and counts the rest.
constexpr size_t kMaxShipLog = 10000;
size_t gShipHitsDropped = 0;
// Weapons set going (by weapon) and chunks struck since the log started.
Json gWeaponsUsed = Json::object();
std::uint64_t gWeaponUses = 0, gImpacts = 0;

// After 10003 hits the list holds the first 10000 and the counter stands at 3. The log therefore
// shows how a long battle began, not how it ended.
void LogShipHit(Json entry) {
  if (gShipLog.size() < kMaxShipLog)
    gShipLog.push_back(std::move(entry));
  else
    ++gShipHitsDropped;
}

// Used for the list of ships and for each logged hit, so a member added here appears in both. A
// ship without data goes by its object's name, one without a shield reports 0, and one without a
// faction reports -1, although its opinion is looked up with the original id.
Json ShipState(Quillon::AI::Ship& ship) {
  const Shield* shield = ship.shield.get();
  const int id = ship.FactionID();
  return {{"ship", ship.data ? ship.data->name : ship.name()},
          {"object", ship.sceneObject().id().index},
          {"faction", id == Quillon::AI::Ship::kNoFaction ? -1 : id},
          {"shield", shield ? shield->shieldHP : 0.0f},
          {"hull", ship.currentHealth},
          {"destroyed", ship.dead()},
          {"position", Vec2(glm::vec2(ship.transform().position()))},
          {"opinionOfPlayer", AllegianceManager::CheckFactionOpinion(id, 0)}};
}
}  // namespace

void StartShipLog() {
  // The handlers must be added just once: a second set would log each hit twice and double the
  // counters.
  if (gShipLogStarted) return;
  gShipLogStarted = true;
  Quillon::Weapons::WeaponController::onWeaponFiredE.Add([](Quillon::Weapons::WeaponType) {
    // The weapon is taken from the current selection, not from the event's argument. Uses with
    // nothing selected are gathered under "?".
    const auto* w = Quillon::Weapons::WeaponController::_selectedWeapon;
    const std::string name = w ? w->tmpl.name : std::string("?");
    ++gWeaponUses;
    // A weapon not yet listed reads as 0, so its first use stores 1.
    gWeaponsUsed[name] = gWeaponsUsed.value(name, std::uint64_t{0}) + 1;
  });
  VoxelObject::onImpactE.Add([] { ++gImpacts; });
  Quillon::AI::Ship::onShipHitE.Add([](Quillon::AI::Ship& s) {
    // The state is captured while the event is being handled, so the entry doesn't follow the
    // ship's later changes.
    Json e = ShipState(s);
    e["frame"] = engine::Time::frameCount();
    e["struck"] = "hull";
    LogShipHit(std::move(e));
  });
  Shield::onShieldHitE.Add([](Shield& shield) {
    // A hit is logged only if the shield covers an object and that object is a Ship; other shield
    // hits leave no entry and don't count as dropped.
    if (engine::SceneObject* o = shield.shieldedShip())
      if (Quillon::AI::Ship* s = Quillon::AI::Ship::Get(o)) {
        Json e = ShipState(*s);
        e["frame"] = engine::Time::frameCount();
        e["struck"] = "shield";
        LogShipHit(std::move(e));
      }
  });
}

// Sections for worms, machine worlds, fighters, planet killers and gates appear only when there is
// something to show, so readers must allow for missing members. Others, such as "bodies", "ships"
// and "shipHits", are present even when empty.
Json BuildReport() {
  Json report = Json::object();
  report["frame"] = engine::Time::frameCount();
  report["time"] = engine::Time::time();
  Json bodies = Json::array();
  if (engine::Engine::Exists()) {
    std::vector<VoxelSpawner*> spawners;
    engine::Engine::Get().FindObjectsOfType(spawners);
    for (VoxelSpawner* s : spawners) {
      const VoxelGrid& g = s->grid;
      // Added up as a double, because a float total would lose small densities once it had grown
      // large.
      double sum = 0.0;
      for (float d : g.density) sum += d;
      // The grid is given as one more than sizeX and sizeY, so a sizeX of 255 reads 256. Hashes
      // are written as strings, since many JSON readers hold numbers as doubles, which are exact
      // only up to 2^53.
      Json body = {{"name", s->objectName},
                   {"grid", Json::array({g.sizeX + 1, g.sizeY + 1})},
                   {"densitySum", sum},
                   {"densityHash", std::to_string(DensityHash(g.density))}};
      Json chunks = Json::array();
      std::vector<VoxelObject*> found;
      s->sceneObject().GetComponentsInChildren(found);
      for (VoxelObject* c : found) {
        if (c->sceneObject().pendingDestroy() || c->core().destroyRequested) continue;
        const VoxelChunk& core = c->core();
        const glm::vec3 p = c->transform().position();
        engine::Rigidbody2D* rb = c->rb.get();
        // Three indices make one triangle, so 12 indices are reported as 4. A chunk without a
        // rigid body gives zero velocity and mass instead of being left out.
        chunks.push_back({{"object", c->sceneObject().name()},
                          {"number", core.objectIndex},
                          {"ownedPoints", core.totalDensity},
                          {"vertices", core.meshVertices.size()},
                          {"triangles", core.meshTriangles.size() / 3},
                          {"colliderCircles", core.shapes.size()},
                          {"meshHash", std::to_string(ChunkHash(core))},
                          {"colliderShapes", c->customCollider ? c->customCollider->shapeCount() : 0},
                          {"layer", c->sceneObject().layer()},
                          {"position", Vec2(glm::vec2(p.x, p.y))},
                          {"velocity", Vec2(rb ? rb->velocity() : glm::vec2(0.0f))},
                          {"mass", rb ? rb->mass() : 0.0f}});
      }
      body["chunks"] = std::move(chunks);
      bodies.push_back(std::move(body));
    }
  }
  report["bodies"] = std::move(bodies);
  // The creatures and machines, only when the scene has some, so planet-only reports stay as they were.
  if (engine::Engine::Exists()) {
    using Quillon::Weapons::Spaceworm;
    using Quillon::Weapons::SpacewormBody;
    std::vector<Spaceworm*> worms;
    engine::Engine::Get().FindObjectsOfType(worms);
    Json wormList = Json::array();
    for (Spaceworm* w : worms) {
      if (w->sceneObject().pendingDestroy()) continue;
      const glm::vec3 p = w->transform().position();
      Json pieces = Json::array();
      // Goes through the pieces this worm refers to, leaving out empty references and destroyed
      // ones.
      for (const auto& piece : w->snakeBodyObjs)
        if (piece && !piece->destroyed) {
          const glm::vec3 q = piece->transform().position();
          pieces.push_back({{"position", Vec2({q.x, q.y})}, {"HP", piece->HP}});
        }
      wormList.push_back({{"position", Vec2({p.x, p.y})},
                          {"HP", w->HP},
                          {"steered", w->IsSteered()},
                          {"bites", w->bites},
                          {"planetBites", w->planetBites},
                          {"attachedPieces", w->AttachedPieces()},
                          {"pieces", std::move(pieces)}});
    }
    // Counted apart from the worms, so pieces that remain without one still bring the section into
    // the report, with an empty "worms" list.
    const size_t livePieces = SpacewormBody::LiveCount();
    if (!wormList.empty() || livePieces > 0) {
      report["worms"] = std::move(wormList);
      report["wormPiecesInScene"] = livePieces;
    }
    std::vector<MachineworldShield*> shields;
    engine::Engine::Get().FindObjectsOfType(shields);
    std::vector<MachineworldGenerator*> generators;
    engine::Engine::Get().FindObjectsOfType(generators);
    // Tests what was found before the loop below drops generators about to be destroyed, so the
    // section can appear with an empty "generators" list.
    if (!shields.empty() || !generators.empty()) {
      Json mw = Json::object();
      Json list = Json::array();
      for (MachineworldShield* s : shields)
        list.push_back({{"HP", s->shieldHP},
                        {"maxHP", s->maxHPShield},
                        {"up", s->isUp()},
                        {"secondsToReset", s->waitToReset},
                        {"switchOns", s->switchOns},
                        {"activation", s->activation}});
      mw["shields"] = std::move(list);
      Json gens = Json::array();
      for (MachineworldGenerator* g : generators) {
        if (g->sceneObject().pendingDestroy()) continue;
        const glm::vec3 p = g->transform().position();
        gens.push_back({{"health", g->health}, {"alive", g->alive}, {"beamsFired", g->beamsFired},
                        {"position", Vec2({p.x, p.y})}});
      }
      mw["generators"] = std::move(gens);
      report["machineWorld"] = std::move(mw);
    }
  }
  // The piloted fighters and the planet killers, only when the scene has some.
  if (engine::Engine::Exists()) {
    using Quillon::Weapons::Controllable_Ship;
    using Quillon::Weapons::Controllable_Ship_Beam;
    using Quillon::Weapons::Planet_Killer;
    using Quillon::Weapons::Planet_Killer_Beam;
    std::vector<Controllable_Ship*> fighters;
    engine::Engine::Get().FindObjectsOfType(fighters);
    Json fighterList = Json::array();
    for (Controllable_Ship* f : fighters) {
      if (f->sceneObject().pendingDestroy()) continue;
      const Shield* shield = f->shield.get();
      const Controllable_Ship_Beam* laser = f->beam.get();
      // The charge is read from the beam class, not from this fighter's beam, so all fighters in
      // one report show the same value. Figures taken from a missing shield or laser become 0 or
      // false.
      fighterList.push_back({{"position", Vec2(glm::vec2(f->transform().position()))},
                             {"hull", f->currentHull},
                             {"shield", shield ? shield->shieldHP : 0.0f},
                             {"shieldUp", shield && shield->shieldActive},
                             {"charge", Controllable_Ship_Beam::chargeAmount},
                             {"laserLocked", laser && laser->disabled},
                             {"shots", f->shotsFired},
                             {"shotHits", f->shotHits},
                             {"laserHits", laser ? laser->hits : 0},
                             {"laserCarves", laser ? laser->carves : 0},
                             {"gatePasses", f->gatesPassed},
                             {"piloted", f->IsPiloted()},
                             {"destroyed", f->destroyed}});
    }
    // Tested after the filtering, so a scene whose last fighter is being destroyed has no
    // "fighters" member.
    if (!fighterList.empty()) report["fighters"] = std::move(fighterList);
    std::vector<Planet_Killer*> killers;
    engine::Engine::Get().FindObjectsOfType(killers);
    Json killerList = Json::array();
    for (Planet_Killer* k : killers) {
      if (k->sceneObject().pendingDestroy()) continue;
      const Shield* shield = k->shield.get();
      // Searched for on each call and possibly null, in which case the hits read 0 and "shattered"
      // is false.
      const Planet_Killer_Beam* beam = k->GetComponentInChildren<Planet_Killer_Beam>();
      killerList.push_back({{"position", Vec2(glm::vec2(k->transform().position()))},
                            {"stage", k->stage},
                            {"health", k->currentHealth},
                            {"shield", shield ? shield->shieldHP : 0.0f},
                            {"warp", k->warpAmount},
                            {"spin", k->spin},
                            {"beamHits", beam ? beam->damagingHits : 0},
                            {"planetHits", beam ? beam->_impacts : 0},
                            {"shattered", beam && beam->_hit}});
    }
    if (!killerList.empty()) report["planetKillers"] = std::move(killerList);
  }
  Json ships = Json::array();
  // The dictionary can hold references whose ship is gone, hence the null test. Inactive ships are
  // skipped, so this list may be shorter than the dictionary.
  for (const auto& [key, ref] : Quillon::AI::Ship::GetDictionary())
    if (Quillon::AI::Ship* s = ref.get())
      if (s->sceneObject().activeInHierarchy()) ships.push_back(ShipState(*s));
  // Must be read before the list is moved into the report on the next line; the gates section
  // needs the number.
  const size_t activeShips = ships.size();
  report["ships"] = std::move(ships);
  Json opinions = Json::array();
  for (const auto& [pair, value] : AllegianceManager::factionOpinion)
    opinions.push_back({{"factions", Json::array({pair.first, pair.second})}, {"opinion", value}});
  report["opinions"] = std::move(opinions);
  // Copied, not moved, because the handlers go on adding to the log after this report.
  report["shipHits"] = gShipLog;
  if (gShipHitsDropped > 0) report["shipHitsNotLogged"] = gShipHitsDropped;
  report["playArea"] = PlayAreaReport();
  report["weaponUses"] = gWeaponUses;
  report["weaponsUsed"] = gWeaponsUsed;
  report["impacts"] = gImpacts;
  // Computed afresh from the live objects at this point. If two reports differ here, the
  // densities, meshes and motion are where to look, as ship health and the hit log are not part of
  // it.
  report["worldHash"] = std::to_string(WorldHash());
  if (const Quillon::Gates::GateManager* g = Quillon::Gates::GateManager::gateManager.get()) {
    // Counts the active ships that have exitScene set, each true condition adding 1. They are also
    // part of activeShips, so the two numbers must not be added together.
    int leaving = 0;
    for (const auto& [key, ref] : Quillon::AI::Ship::GetDictionary())
      if (const Quillon::AI::Ship* s = ref.get()) leaving += s->sceneObject().activeInHierarchy() && s->exitScene;
    report["gates"] = {{"gates", g->gates.size()},
                       {"brokenGates", Quillon::Gates::BrokenGate::LiveCount()},
                       {"openingWave", g->openingWave},
                       {"gateSpawns", g->gateSpawns},
                       {"jumps", g->jumps},
                       {"shipsLeft", g->shipsLeft},
                       {"leavingNow", leaving},
                       {"shipsCurrentlyOnScene", Quillon::AI::AIManager::shipsCurrentlyOnScene},
                       {"lowestOnScene", g->lowestOnScene},
                       {"highestOnScene", g->highestOnScene},
                       {"shipsAllowedOnScene", Quillon::Gates::GateManager::shipsAllowedOnScene},
                       {"activeShips", activeShips}};
  }
  return report;
}

bool WriteReport(const std::string& path) {
  // The file is opened before the report is built, so a bad path fails early without the cost of
  // collecting everything.
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    engine::Log::Error("report: cannot write {}", path);
    return false;
  }
  out << engine::codec::DumpJson(BuildReport(), 2) << '\n';
  return static_cast<bool>(out);
}
