/*
 * Builds the AI ships, their explosions and the EMP effect in code, and creates the managers that
 * spawn them. One shared content object holds the default ship data and the templates;
 * RegisterShipContent fills it but only stores the build functions, which read the default data
 * when they run. Other objects keep plain pointers into it, so it has to stay at one address.
 * AddShipManagers hands the two ship templates to the AI manager and splits a draw from 0 to 100
 * among the factions.
 */
#include "game/foundation/BurstEffect.h"
#include "game/ai/ShipContent.h"

#include <memory>

#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/ai/AIManager.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Battleship.h"
#include "game/ai/FindNewRandomTarget.h"
#include "game/ai/ObjectIndicator.h"
#include "game/ai/Shield.h"
#include "game/ai/ShipBrain.h"
#include "game/ai/ShipAssets.h"
#include "game/ai/ShipClass.h"
#include "game/ai/Turret.h"
#include "game/foundation/Layers.h"
#include "game/foundation/Poolable.h"
#include "game/weapons/Allegiance.h"

namespace Quillon::AI {

namespace {

// One material is shared by the shields of the ships built here, so a value set on it is not
// private to one ship. The static is filled on the first call and then kept.
std::shared_ptr<engine::Material> ShieldMaterial() {
  static std::shared_ptr<engine::Material> m = [] {
    auto mat = engine::Material::Create("shield");
    mat->name = "ShipShield";
    mat->blend = engine::BlendMode::Additive;
    mat->SetFloat(Shield::kActivation, 0.0f);
    mat->SetColour(Shield::kShieldColour, engine::Colour{0.4f, 0.7f, 1.0f, 1.0f});
    return mat;
  }();
  return m;
}

// A loaded ship data of the "Battleship" class, one with turrets first; null without any.
const ShipData* BattleshipData() {
  const ShipData* any = nullptr;
  for (const auto& d : ShipLibrary::Shared().shipData()) {
    if (!d || !d->shipClass || d->shipClass->shipClass != "Battleship") continue;
    if (!d->turrets.mounts.empty()) return d.get();
    // Only the first match without turrets is kept, as a fallback, while the search goes on for
    // one with mounts. The result is a plain pointer; the library keeps ownership.
    if (!any) any = d.get();
  }
  return any;
}

void BuildShip(engine::SceneObject& root, ShipContent& content, bool battleship) {
  root.SetLayer(Layers::Ship);
  root.SetTag(battleship ? "Battleship" : "Ship");
  root.AddComponent<Poolable>()->initialPoolCapacity = battleship ? 1 : 4;
  auto* rb = root.AddComponent<engine::Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetMass(battleship ? kBattleshipMass : kShipMass);
  rb->SetDrag(1.0f);
  rb->SetAngularDrag(2.0f);
  root.AddComponent<engine::PolygonCollider2D>()->SetPoints(content.defaultData.polygonPoints);
  auto* sprite = root.AddComponent<engine::SpriteRenderer>();
  // The sorting orders in this function form one stack: trails 12, hull 14 or 15, turrets 16,
  // muzzle flash 17, shield 18. A new part needs a number that fits between its neighbours.
  sprite->sortingOrder = battleship ? 14 : 15;
  root.AddComponent<Weapons::Allegiance>();
  root.AddComponent<ShipGateTraveller>();

  for (int i = 0; i < (battleship ? kShipTrailSlots : 2); ++i) {
    auto* t = engine::SceneObject::Create("Trail")->AddComponent<engine::TrailRenderer>();
    t->transform().SetParent(&root.transform(), false);
    t->time = 0.6f;
    t->startWidth = battleship ? 2.4f : 1.0f;
    t->endWidth = 0.0f;
    t->minVertexDistance = 0.4f;
    t->sortingOrder = 12;
  }

  engine::SceneObject* muzzle = engine::SceneObject::Create("Muzzle");
  muzzle->transform().SetParent(&root.transform(), false);
  auto* flash = muzzle->AddComponent<engine::ParticleSystem>();
  flash->main.playOnAwake = false;
  flash->main.loop = false;
  flash->main.duration = 0.1f;
  flash->main.startLifetime = 0.15f;
  flash->main.startSpeed = 12.0f;
  flash->main.startSize = 0.8f;
  // With no steady rate and no looping, one play gives a single puff of 6 particles. At speed 12
  // and a life of 0.15 s they get about 12 x 0.15 = 1.8 units from the muzzle.
  flash->emission.rateOverTime = 0.0f;
  flash->emission.bursts = {engine::ParticleBurst{0.0f, 6}};
  flash->sortingOrder = 17;

  engine::SceneObject* shieldObject = engine::SceneObject::Create("Shield");
  shieldObject->transform().SetParent(&root.transform(), false);
  shieldObject->SetLayer(Layers::Shield);
  shieldObject->SetTag("ShipShield");
  shieldObject->AddComponent<engine::MeshFilter>()->SetMesh(content.defaultData.shieldMesh);
  auto* shieldRenderer = shieldObject->AddComponent<engine::MeshRenderer>();
  shieldRenderer->SetSharedMaterial(ShieldMaterial());
  shieldRenderer->sortingOrder = 18;
  // The default shield mesh is built from these same points, so the drawn shield and the one that
  // is hit share an outline.
  shieldObject->AddComponent<engine::PolygonCollider2D>()->SetPoints(content.defaultData.shieldPoints);
  auto* s = shieldObject->AddComponent<Shield>();
  s->shieldHP = content.defaultData.maxShield;

  engine::SceneObject* targets = engine::SceneObject::Create("FindNewRandomTarget");
  targets->transform().SetParent(&root.transform(), false);
  targets->AddComponent<FindNewRandomTarget>();

  if (battleship) {
    // Empty turret slots; the ship's data mounts its guns on them at each spawn.
    for (size_t i = 0; i < ShipTurrets::kMountSlots; ++i) {
      engine::SceneObject* slot = engine::SceneObject::Create("Turret");
      slot->transform().SetParent(&root.transform(), false);
      slot->SetLayer(Layers::Ship);
      slot->AddComponent<engine::SpriteRenderer>()->sortingOrder = 16;
      for (size_t k = 0; k < ShipTurrets::kMuzzleSlots; ++k)
        engine::SceneObject::Create("Muzzle")->transform().SetParent(&slot->transform(), false);
      auto* gun = slot->AddComponent<Turret>();
      gun->turretTargetLayers = Layers::Mask(Layers::Ship) | Layers::Mask(Layers::Creature);
      // A heavy ship's guns are for ships: they leave the planets to its fleet.
      gun->onlyAttackShips = true;
      slot->SetActive(false);
    }
  }
  Ship* ship = battleship ? root.AddComponent<Battleship>() : root.AddComponent<Ship>();
  ship->data = &content.defaultData;
  // The heavy ship always flies the battleship-class data, whatever its faction's fleet holds.
  if (battleship)
    if (const ShipData* heavy = BattleshipData()) {
      // Looked up whenever a battleship is built, so it finds the data loaded by then. With none,
      // the ship keeps the default data set above and useDefaultData is left untouched.
      ship->data = heavy;
      ship->useDefaultData = true;
    }
  ship->shootEffect = flash;
  ship->destroySound = battleship ? "explosion_large" : "ship_destroyed";
  ship->warpIn = "warp_in";
  ship->empSound = "emp_hit";
  ship->empDisableEffect = &content.empDisableEffect;
  root.AddComponent<ShipBrain>();
  root.AddComponent<ObjectIndicator>();
}

void BuildExplosion(engine::SceneObject& r, bool large) {
  r.AddComponent<Poolable>()->initialPoolCapacity = large ? 1 : 4;
  Utilities::BurstStyle style;
  style.count = large ? 160 : 60;
  style.duration = large ? 1.2f : 0.7f;
  style.lifetime = large ? 1.6f : 0.9f;
  style.lifetimeRandomness = 0.5f;
  style.speed = large ? 45.0f : 22.0f;
  style.speedRandomness = 0.7f;
  style.size = large ? 6.0f : 2.6f;
  style.radius = large ? 6.0f : 1.2f;
  style.born = engine::Colour{1.0f, 0.86f, 0.55f, 1.0f};
  style.start = engine::Colour{1.0f, 0.9f, 0.6f, 1.0f};
  style.end = engine::Colour{0.6f, 0.12f, 0.04f, 0.0f};
  Utilities::AddBurst(r, style);
}

void BuildEmpEffect(engine::SceneObject& r) {
  r.AddComponent<Poolable>()->initialPoolCapacity = 2;
  auto* ps = r.AddComponent<engine::ParticleSystem>();
  // Crackles for the length of the disable, then goes back to its pool by itself.
  ps->main.duration = 5.0f;
  ps->main.loop = false;
  ps->main.startLifetime = 0.35f;
  ps->main.startSpeed = 6.0f;
  ps->main.startSpeedRandomness = 0.8f;
  ps->main.startSize = 1.1f;
  ps->main.startSizeRandomness = 0.6f;
  ps->main.startColour = engine::Colour{0.55f, 0.85f, 1.0f, 1.0f};
  ps->main.simulationSpace = engine::ParticleSimulationSpace::Local;
  // 40 particles a second living 0.35 s each keep about 40 x 0.35 = 14 alight at once, some 200
  // over the whole 5 s.
  ps->emission.rateOverTime = 40.0f;
  ps->shape.shape = engine::ParticleShape::Circle;
  ps->shape.radius = 3.0f;
  ps->colourOverLifetime.enabled = true;
  ps->colourOverLifetime.start = engine::Colour{0.8f, 0.95f, 1.0f, 1.0f};
  ps->colourOverLifetime.end = engine::Colour{0.2f, 0.4f, 1.0f, 0.0f};
  ps->sortingOrder = 31;
}

}  // namespace

// The first call fills the content and later calls return the same object. It sits on the heap
// behind a static pointer and is not replaced, because the effect library, the ship data, the
// build lambdas and the AI manager hold addresses inside it.
ShipContent& RegisterShipContent() {
  static std::unique_ptr<ShipContent> content;
  if (content) return *content;
  content = std::make_unique<ShipContent>();
  ShipContent& c = *content;
  ShipData& d = c.defaultData;
  d.name = "Template";
  // The nose points along +x: tip at x = 3, wing ends at x = -2, and a notch at -1.4 with the
  // trail point just behind it at -1.6. The shield points enclose this outline, from x = -3.4 to
  // 4, and must be set before the mesh is built from them.
  d.polygonPoints = {{3.0f, 0.0f}, {-2.0f, 1.6f}, {-1.4f, 0.0f}, {-2.0f, -1.6f}};
  d.shieldPoints = {{4.0f, 0.0f}, {2.0f, 2.8f}, {-2.6f, 2.6f}, {-3.4f, 0.0f}, {-2.6f, -2.6f}, {2.0f, -2.8f}};
  d.shieldMesh = BuildShieldMesh(d.shieldPoints);
  d.maxShield = 10.0f;
  d.maxHealth = 20.0f;
  d.trailPoints = {{-1.6f, 0.0f}};
  d.StartAiState = "Patrol";

  c.shipExplosion.name = "ShipExplosion";
  c.shipExplosion.build = [](engine::SceneObject& r) { BuildExplosion(r, false); };
  c.battleshipExplosion.name = "BattleshipExplosion";
  c.battleshipExplosion.build = [](engine::SceneObject& r) { BuildExplosion(r, true); };
  c.empDisableEffect.name = "EMPDisableEffect";
  c.empDisableEffect.build = BuildEmpEffect;
  d.destroyedEffect = &c.shipExplosion;
  // The library finds these two explosions by name. The EMP effect is not entered, since BuildShip
  // gives it to the ship directly.
  ShipLibrary::effects[c.shipExplosion.name] = &c.shipExplosion;
  ShipLibrary::effects[c.battleshipExplosion.name] = &c.battleshipExplosion;

  c.ship.name = "AIShip";
  c.ship.build = [&c](engine::SceneObject& r) { BuildShip(r, c, false); };
  c.battleship.name = "AIBattleship";
  c.battleship.build = [&c](engine::SceneObject& r) { BuildShip(r, c, true); };
  return c;
}

void AddShipManagers() {
  // Comes first so that the effect names are in the library before its factions are asked for.
  ShipContent& ships = RegisterShipContent();
  engine::SceneObject::Create("AllegianceManager")->AddComponent<AllegianceManager>();
  auto* ai = engine::SceneObject::Create("AIManager")->AddComponent<AIManager>();
  ai->shipObj = &ships.ship;
  ai->battleshipObj = &ships.battleship;
  const std::vector<const Faction*> factions = OrderFactionsById(ShipLibrary::Shared().loadedFactions());
  std::vector<const Faction*> fleets;
  for (const Faction* f : factions)
    if (f->ID != 0) fleets.push_back(f);
  for (size_t i = 0; i < fleets.size(); ++i) {
    // Integer division gives ranges that touch without overlapping: each ends one below the start
    // of the next, and the last is stretched to 100. Three fleets get 0-32, 33-65 and 66-100; a
    // single fleet gets 0-100. Multiplying before dividing matters, as i / size alone would be 0
    // for every fleet.
    const int lo = static_cast<int>(i * 100 / fleets.size());
    const int hi = i + 1 == fleets.size() ? 100 : static_cast<int>((i + 1) * 100 / fleets.size()) - 1;
    ai->spawnSettings.push_back({fleets[i], {lo, hi}});
  }
  if (!fleets.empty()) ai->battleshipFaction = fleets.back();
}

}  // namespace Quillon::AI
