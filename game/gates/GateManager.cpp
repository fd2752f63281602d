/*
 * Runs a scenario's ship traffic through its gates. Waking registers this manager in the static
 * handle, plugs in the gateway action, collects the child gates and hands the battleship settings
 * to the AI manager; Start then places the opening wave, and Update sends ships out of random
 * gates on a timer. Gates call back to ask for an exit and to be forgotten when they are
 * destroyed.
 */
#include "game/gates/GateManager.h"

#include <algorithm>

#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/ai/AIManager.h"
#include "game/ai/Ship.h"
#include "game/foundation/PlayArea.h"
#include "game/foundation/Poolable.h"
#include "game/gates/Gate.h"
#include "game/gates/GatewayAction.h"
#include "game/playarea/Borders.h"
#include "game/weapons/WeaponController.h"

namespace Quillon::Gates {

int GateManager::shipsCurrentlyOnScene() { return AI::AIManager::shipsCurrentlyOnScene; }

void GateManager::Awake() {
  gateManager = this;
  RegisterGateBehaviours();
  ConfigureGates();
  // Once per scenario: configuring again (the scenario change does) must not place a second.
  if (AI::AIManager* m = manager.get()) {
    m->battleshipEnabled = battleship;
    m->battleshipMinSpawnTime = battleshipTimer.x;
    m->battleshipMaxSpawnTime = battleshipTimer.y;
    m->spawnAtStartPositions = battleshipStart;
    m->ResetBattleship();
  }
  // The first gate ship is due one second from now; later waits are drawn from shipSpawnRate.
  lastShipSpawn = engine::Time::time();
  randSpawnRate = 1.0f;
}

void GateManager::OnDestroy() {
  // A newer manager may have taken the handle already; it must not be wiped by the older one going
  // away.
  if (gateManager.get() == this) gateManager.Reset();
}

void GateManager::ConfigureGates() {
  configured = false;
  manager = AI::AIManager::manager.get();
  gates.clear();
  // Direct children only, and none already in destruction.
  for (engine::Transform* child : transform().children())
    if (Gate* g = child->sceneObject().GetComponent<Gate>(); g && !g->destroyCalled()) gates.emplace_back(g);
  shipsAllowedOnScene = kShipsAllowedOnScene;
  AI::AIManager::shipsCurrentlyOnScene = 0;
  // Ships a scenario change destroyed outright leave empty handles in the list.
  if (AI::AIManager* m = manager.get()) std::erase_if(m->sceneShips, [](const engine::Ref<AI::Ship>& s) { return !s; });
  configured = true;
}

void GateManager::Start() {
  // The opening wave arrives without the warp sound; the earlier setting is put back afterwards.
  const bool warp = AI::Ship::playWarpInSoundEffect;
  AI::Ship::playWarpInSoundEffect = false;
  // The upper bound is excluded, so 3 and 6 give three to five ships.
  const int n = engine::Random::Range(_randomMinStartSpawnShips, _randomMaxStartSpawnShips);
  for (int i = 0; i < n; ++i) SpawnShips();
  AI::Ship::playWarpInSoundEffect = warp;
}

void GateManager::SpawnShips() {
  AI::AIManager* m = manager.get();
  if (!m || !m->shipObj) return;
  engine::SceneObject* o = Poolable::TryGetPoolable(*m->shipObj);
  AI::Ship* ship = o ? AI::Ship::Get(o) : nullptr;
  if (!ship || !ship->InitialiseShip(m, nullptr)) return;
  const float t = Borders::instance ? Borders::instance->totalBorderSize() : PlayArea::kRadius;
  glm::vec3 p(engine::Random::Range(-t, t), engine::Random::Range(-t, t), 0.0f);
  // At the centre there is no direction to face, so a fixed diagonal point is used.
  if (glm::length(p) < 1e-4f) p = glm::vec3(1.0f);
  // Turned towards the centre: a ship drawn at (30, 0) faces -x.
  o->transform().SetRight(-glm::vec3(p.x, p.y, 0.0f));
  float length = 1.0f;
  if (engine::PolygonCollider2D* c = ship->polygonCollider2D()) {
    const glm::vec2 size = c->bounds().extents * 2.0f;
    // Extents are half sizes, hence the doubling above; the longer side is what the obstacle
    // search gets.
    length = std::max(size.x, size.y);
  }
  if (Weapons::WeaponController::instanceExists())
    p = Weapons::WeaponController::instance()->MoveOutsideObstacle(*o, glm::vec3(p.x, p.y, 0.0f), length);
  o->transform().SetPosition(p);
  if (engine::SceneObject* parent = shipsParentT.get()) o->transform().SetParent(&parent->transform(), true);
  ++openingWave;
}

void GateManager::Update() {
  const int onScene = AI::AIManager::shipsCurrentlyOnScene;
  lowestOnScene = std::min(lowestOnScene, onScene);
  highestOnScene = std::max(highestOnScene, onScene);
  const float now = engine::Time::time();
  if (!(now > lastShipSpawn + randSpawnRate) || !configured) return;
  // The timer is left alone at the cap, so a ship follows as soon as a place is free.
  if (AI::AIManager::shipsCurrentlyOnScene >= shipsAllowedOnScene) return;
  // Restarted before the attempt: a spawn that fails waits a full interval too.
  lastShipSpawn = now;
  randSpawnRate = engine::Random::Range(shipSpawnRate.x, shipSpawnRate.y);
  SpawnShipFromGate();
}

AI::Ship* GateManager::SpawnShipFromGate() {
  Gate* gate = GetRandomStartingGate();
  if (!gate || !gate->sceneObject().activeInHierarchy() || !gate->enabled()) return nullptr;
  AI::AIManager* m = manager.get();
  if (!m) return nullptr;
  const bool battleship = m->battleshipReadyToSpawn && m->battleshipsSpawned == 0 && m->battleshipObj;
  const engine::Template* t = battleship ? m->battleshipObj : m->shipObj;
  if (!t) return nullptr;
  engine::SceneObject* o = Poolable::TryGetPoolable(*t);
  AI::Ship* ship = o ? AI::Ship::Get(o) : nullptr;
  if (!ship) return nullptr;
  if (engine::SceneObject* parent = shipsParentT.get()) o->transform().SetParent(&parent->transform(), true);
  const glm::vec3 g = gate->transform().position();
  o->transform().SetPosition(glm::vec3(g.x, g.y, 0.0f));
  o->transform().SetRotation(gate->transform().rotation());
  if (auto* rb = o->GetComponent<engine::Rigidbody2D>()) {
    rb->SetPosition(glm::vec2(g));
    rb->SetRotation(gate->transform().eulerAngles().z);
    rb->SetVelocity(glm::vec2(o->transform().right()) * kGateExitSpeed);
  }
  // GoToGateway reads this to send the ship out by another gate when there is one.
  ship->spawnedFromGate = &gate->sceneObject();
  if (!ship->InitialiseShip(m, battleship ? m->battleshipFaction : nullptr)) return nullptr;
  // Counted only once it is really out: a ship the draw sent back never arrived.
  AI::AIManager::CountShipOnScene(*ship);
  if (battleship) {
    ship->isBattleship = true;
    // Counted after initialisation has succeeded, so a refused battleship does not use up its one
    // turn.
    ++m->battleshipsSpawned;
  }
  AI::AIManager::AddShip(ship);
  ++gateSpawns;
  return ship;
}

Gate* GateManager::GetRandomStartingGate() {
  std::erase_if(gates, [](const engine::Ref<Gate>& g) { return !g; });
  if (gates.empty()) return nullptr;
  // The integer upper bound is excluded, so passing the size keeps the index in range.
  return gates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(gates.size())))].get();
}

Gate* GateManager::GetRandomExitGate(const Gate* startingGate) {
  availableExitGates.clear();
  for (const engine::Ref<Gate>& g : gates)
    if (g && g.get() != startingGate) availableExitGates.push_back(g);
  // With a single gate left there is no exit, since a gate cannot be its own.
  if (availableExitGates.empty()) return nullptr;
  return availableExitGates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(availableExitGates.size())))].get();
}

void GateManager::ForgetGate(const Gate* gate) {
  std::erase_if(gates, [gate](const engine::Ref<Gate>& g) { return !g || g.get() == gate; });
}

}  // namespace Quillon::Gates
