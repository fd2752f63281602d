/*
 * Runs a ship from its spawn to its death or departure. InitialiseShip picks a faction and ship
 * data, then refits sprite, outline, trails, turrets and shield, and resets the state left by an
 * earlier life, so it must run on each return from the pool. Hits enter through ImpactShip, which
 * gives them to the shield while it has points and to the hull after that. Both a destroyed ship
 * and one leaving by a gate go through RecoverShip, which strips what rides on it and pools it;
 * DestroyObject removes it for good.
 */
#include "game/ai/Ship.h"

#include <algorithm>
#include <limits>
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/ai/AIManager.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Faction.h"
#include "game/ai/FindNewRandomTarget.h"
#include "game/ai/ObjectIndicator.h"
#include "game/ai/Shield.h"
#include "game/ai/ShipBrain.h"
#include "game/ai/ShipData.h"
#include "game/ai/Turret.h"
#include "game/audio/AudioController.h"
#include "game/audio/AudioSoundBank.h"
#include "game/foundation/Layers.h"
#include "game/foundation/Poolable.h"
#include "game/weapons/Allegiance.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponTemplate.h"

namespace Quillon::AI {

namespace {
// Generation in the upper half, index in the lower, so a key made for one object does not match
// another that has the same index but a different generation.
uint64_t KeyOf(const engine::SceneObject& o) {
  const engine::ObjectId id = o.id();
  return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}
// One log line per faction that cannot dress a ship, not one per spawn.
std::set<const Faction*>& WarnedFactions() {
  static std::set<const Faction*> warned;
  return warned;
}
}  // namespace

Ship::Registry& Ship::LookUp() {
  static Registry registry;
  return registry;
}

Ship* Ship::Get(const engine::SceneObject* object) {
  if (!object) return nullptr;
  auto& reg = LookUp();
  auto it = reg.find(KeyOf(*object));
  return it == reg.end() ? nullptr : it->second.get();
}

// Works from a copy of the registry, because OnDestroy erases entries and would disturb a loop
// running over the map itself. Each reference is tested again, as a ship may be gone by its turn.
void Ship::DestroyShips() {
  std::vector<engine::Ref<Ship>> all;
  all.reserve(LookUp().size());
  for (auto& [key, s] : LookUp()) all.push_back(s);
  for (auto& s : all)
    if (s) s->DestroyObject();
}

void Ship::Awake() {
  AIStartPath::Awake();
  pool = GetComponent<Poolable>();
  std::vector<engine::TrailRenderer*> found;
  sceneObject().GetComponentsInChildren(found, true);
  trails.assign(found.begin(), found.end());
  findNewRandomTarget = GetComponentInChildren<FindNewRandomTarget>(true);
  std::vector<engine::Collider2D*> cols;
  sceneObject().GetComponentsInChildren(cols, true);
  colliders.assign(cols.begin(), cols.end());
  shield = GetComponentInChildren<Shield>(true);
  std::vector<Turret*> guns;
  sceneObject().GetComponentsInChildren(guns, true);
  turrets.assign(guns.begin(), guns.end());
  allegiance = GetComponent<Weapons::Allegiance>();
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  _polygonCollider = GetComponent<engine::PolygonCollider2D>();
  indicator = GetComponent<ObjectIndicator>();
  controlsOverriden = false;
  // OnDisable leaves this entry alone and only OnDestroy erases it, so Get also finds a ship that
  // is currently disabled.
  LookUp()[KeyOf(sceneObject())] = this;
  registered_ = true;
  defaultLayer = sceneObject().layer();
}

void Ship::OnEnable() {
  opinionToken_ = AllegianceManager::onFactionOpinionChangeE.Add([this](int id) { FactionAttacked(id); }, this);
}

// Dropping the subscription keeps a disabled ship from refreshing its marks on opinion changes;
// OnEnable adds it again.
void Ship::OnDisable() {
  CancelInvoke();
  AllegianceManager::onFactionOpinionChangeE.RemoveOwner(this);
  opinionToken_ = 0;
}

// Unsubscribes before the registry check, so that the handler, which captures this ship, is
// removed even if the ship never registered.
void Ship::OnDestroy() {
  AllegianceManager::onFactionOpinionChangeE.RemoveOwner(this);
  if (!registered_) return;
  auto& reg = LookUp();
  auto it = reg.find(KeyOf(sceneObject()));
  if (it != reg.end() && it->second.get() == this) reg.erase(it);
  registered_ = false;
}

const Faction* Ship::faction() const {
  const Weapons::Allegiance* a = allegiance.get();
  return a ? a->faction : nullptr;
}

// Ships without an allegiance or a faction report kNoFaction, which callers compare like an
// ordinary id.
int Ship::FactionID() const {
  const Faction* f = faction();
  return f ? f->ID : kNoFaction;
}

// Draws a fresh time from the ship data's range, or between 1 and 2 while there is no data.
void Ship::ResetDisengageTimeLeft() {
  const float lo = data ? data->timeBeforeDisengageRndTimeLower : 1.0f;
  const float hi = data ? data->timeBeforeDisengageRndTimeUpper : 2.0f;
  disengageTimeLeft = engine::Random::Range(lo, hi);
}

void Ship::ResetReEngageFailSafeTimeLeft() { reEngageFailSafeTimeLeft = data ? data->reEngageFailSafeTime : 2.0f; }

void Ship::ClearTargetSensor() {
  targetDetectedInSensor.Reset();
  targetDetectedInSensorBeforeDisengage.Reset();
}

void Ship::UpdateIndicator() {
  ++indicatorRefreshes;
  if (ObjectIndicator* i = indicator.get()) i->UpdateFactionIcons();
}

// Takes the longer side of the collider's bounds, so 3 by 8 gives 8. If the collider is missing or
// disabled, the object's x scale stands in.
float Ship::ShipLength() const {
  const engine::PolygonCollider2D* c = _polygonCollider.get();
  if (!c || !c->isActiveAndEnabled()) return transform().lossyScale().x;
  const glm::vec2 size = c->bounds().size();
  return std::max(size.x, size.y);
}

// Returns false when no faction or no data could be found; the ship has then already been handed
// to its pool and the caller must not go on using it. A null faction asks the manager to draw one.
bool Ship::InitialiseShip(AIManager* manager, const Faction* _faction) {
  enteredScene = false;
  ClearTargetSensor();
  const Faction* f = _faction;
  if (!f && manager) f = manager->RetrieveFaction();
  if (!f) {
    // A gap in the spawn table: the ship cannot belong to anybody, so it goes back unseen.
    if (WarnedFactions().insert(nullptr).second)
      engine::Log::Error("InitialiseShip: the faction draw gave no faction; '{}' goes back to its pool", name());
    Poolable::TryPool(&sceneObject());
    return false;
  }
  // Set before the marks are refreshed below, since faction() and FactionID() read it from here.
  if (Weapons::Allegiance* a = allegiance.get()) a->faction = f;
  if (!useDefaultData) {
    if (!f->shipData.empty()) {
      // Relies on the integer Range leaving out its upper bound: three ship classes must give 0, 1
      // or 2. The empty list is ruled out first, and such a faction leaves `data` as it was.
      data = f->shipData[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(f->shipData.size())))];
    } else if (WarnedFactions().insert(f).second) {
      engine::Log::Error("InitialiseShip: faction '{}' flies no ships; '{}' keeps the template's", f->factionName, name());
    }
  }
  if (!data) {
    engine::Log::Error("InitialiseShip: '{}' has no ship data; it goes back to its pool", name());
    Poolable::TryPool(&sceneObject());
    return false;
  }
  // Hits and gates are ignored while this is set, so a ship that died earlier becomes hittable
  // again only from here.
  dying_ = false;
  // A ship recovered during a jump's cool-down would otherwise never jump again.
  teleported = false;
  transform().SetLocalScale(glm::vec3(data->scale));
  // A pooled ship may come back for another faction and class: its marks follow.
  if (ObjectIndicator* i = indicator.get()) i->SetUIDetails(this);
  UpdateIndicator();
  if (engine::SpriteRenderer* r = spriteRenderer.get()) r->sprite = data->shipSprite;
  if (engine::PolygonCollider2D* c = _polygonCollider.get()) c->SetPoints(data->polygonPoints);
  ConfigureTrails();
  ConfigureTurrets();
  exitScene = false;
  // Built anew at each spawn, so a changed empDisableDuration takes effect from the next life on.
  waitForSecondsDisable = engine::WaitForSeconds{empDisableDuration};
  reverseAmount = 0.0f;
  evasionAmount = 0.0f;
  currentPaths = 0;
  hasBeenEmp = false;
  isEnabled = true;
  shootPoint = 0;
  burstShots = 1;
  hasDirectLineOfSightToTarget = false;
  shouldShoot = false;
  currentHealth = data->maxHealth;
  ResetDisengageTimeLeft();
  // Refills the shield and swaps its outline and mesh for those of the data chosen above.
  if (Shield* s = shield.get()) s->InitialiseShield(*data);
  lastSensorPing = engine::Time::time() + kFirstSensorPing;
  if (engine::ParticleSystem* fx = shootEffect.get()) fx->main.startColour = data->shieldColour;
  WarmUpGear();
  if (playWarpInSoundEffect && !warpIn.empty()) Audio::AudioController::RequestSound3D(warpIn, transform().position());
  currentState = data->StartAiState;
  // Until this routine finishes, enteredScene stays false and SetNewGateLocation lets the ship
  // pass gates untouched.
  StartRoutine(EnterScene());
  return true;
}

// A ship class's first shot or death would otherwise read its sounds from disk mid-fight.
void Ship::WarmUpGear() {
  // Reads `data` without a test, so it may run only after InitialiseShip has made sure of it.
  // Either gun may be null and is then skipped.
  for (const Weapons::WeaponTemplate* gun : {data->fireObject, data->turrets.fireObject}) {
    if (!gun || !gun->data) continue;
    Audio::AudioSoundBank::Preload(gun->data->instantiatedAudio);
    Audio::AudioSoundBank::Preload(gun->data->impactedAudio);
  }
  Audio::AudioSoundBank::Preload(destroySound);
  Audio::AudioSoundBank::Preload(empSound);
}

// Fits the ship's fixed turret slots to the mounts in its data, pairing them by index. With four
// slots and two mounts, slots 0 and 1 are fitted and 2 and 3 switched off; mounts beyond the last
// slot are ignored. If no shot template is found, no slot is used at all.
void Ship::ConfigureTurrets() {
  const ShipTurrets* fit = data ? &data->turrets : nullptr;
  const size_t n = fit ? fit->mounts.size() : 0;
  // The data's own fire object wins; the lookup by name is only the fallback.
  const engine::Template* shot = !fit              ? nullptr
                                 : fit->fireObject ? &fit->fireObject->tmpl
                                                    : ShipBrain::ShotTemplateNamed(fit->fireObjectName);
  for (size_t i = 0; i < turrets.size(); ++i) {
    Turret* t = turrets[i].get();
    if (!t) continue;
    const bool used = i < n && shot;
    t->sceneObject().SetActive(used);
    if (!used) continue;
    const TurretMount& m = fit->mounts[i];
    t->transform().SetLocalPosition(glm::vec3(m.position, 0.0f));
    t->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (auto* r = t->GetComponent<engine::SpriteRenderer>()) r->sprite = fit->sprite;
    t->shootObj = shot;
    t->primaryTurret = m.primary;
    t->scanRadius = fit->scanRadius;
    t->scanRate = fit->scanRate;
    t->fireRate = fit->fireRate;
    t->secondaryFireRate = fit->secondaryFireRate;
    t->rotationSpeed = fit->rotationSpeed;
    t->TurretActivationTime = fit->activationTime;
    // What the turret gathered in an earlier life is dropped, so a pooled ship does not come back
    // aiming at an old target.
    t->TurretActivated = false;
    t->target.Reset();
    t->shootPoint = 0;
    // Minus infinity makes the time since the last scan or shot infinite, so no interval holds the
    // turret back at its first check.
    t->lastScan = t->lastFired = t->lastFiredSecondary = -std::numeric_limits<float>::infinity();
    // The muzzles are the slot's children by name; as many are used as the data gives.
    t->shootPoints.clear();
    for (engine::Transform* k : t->transform().children()) {
      // The count of muzzles placed so far is also the index of the next one. With three Muzzle
      // children and two positions in the data, the first two are placed and the third stays
      // unused.
      if (t->shootPoints.size() == fit->muzzles.size()) break;
      if (k->sceneObject().name() != "Muzzle") continue;
      k->SetLocalPosition(glm::vec3(fit->muzzles[t->shootPoints.size()], 0.0f));
      t->shootPoints.push_back(&k->sceneObject());
    }
  }
}

engine::Routine Ship::EnterScene() {
  co_await waitForSeconds;
  enteredScene = true;
}

// Trails pair with the data's trail points by index, and those left over stop emitting. All are
// cleared, or a reused ship would drag a streak from its last place to the new one.
void Ship::ConfigureTrails() {
  const size_t n = data ? data->trailPoints.size() : 0;
  for (size_t i = 0; i < trails.size(); ++i) {
    engine::TrailRenderer* t = trails[i].get();
    if (!t) continue;
    const bool used = i < n;
    t->emitting = used;
    t->Clear();
    if (!used) continue;
    t->transform().SetLocalPosition(glm::vec3(data->trailPoints[i], 0.0f));
    t->startColour = data->trailColourStart;
    t->endColour = data->trailColourEnd;
  }
}

void Ship::ImpactShip(glm::vec2 point, float force) {
  // A second hit in the frame it died, or on a ship back in its pool, must not kill it again.
  if (dying_ || !sceneObject().activeInHierarchy()) return;
  // The shield takes the whole hit even if it has less left: with 2 points against a force of 10
  // it drops to 0 and the hull loses nothing. The next hit reaches the hull.
  Shield* s = shield.get();
  if (s && s->shieldHP > 0.0f) {
    s->ImpactShield(glm::vec3(point, 0.0f), force);  // the shield tells its own listeners
    return;
  }
  if (currentHealth > 0.0f) currentHealth -= force;
  if (currentHealth <= 0.0f) {
    // The ship is already back in its pool when the listeners below hear of the fatal hit; a death
    // therefore raises onShipDestroyedE first and onShipHitE second.
    DestroyShip();
    if (onShipHitE.HasListeners()) onShipHitE.Raise(*this);
    return;
  }
  hasBeenShotAt = true;
  if (onShipHitE.HasListeners()) onShipHitE.Raise(*this);
}

// Battleships are immune, and a dying or inactive ship is left alone, as no routine should start
// on it.
void Ship::EMPDisableShip() {
  if (isBattleship || dying_ || !sceneObject().activeInHierarchy()) return;
  StartRoutine(DisableShip());
}

engine::Routine Ship::DisableShip() {
  engine::SceneObject* current = empEffect_.get();
  // The parent test tells whether the remembered effect still rides on this ship. If it does, a
  // second pulse adds no other; if it has gone back to its pool, a new one is fetched.
  if (empDisableEffect && !(current && current->transform().parent() == &transform())) {
    engine::SceneObject* fx = Poolable::TryGetPoolable(*empDisableEffect);
    if (fx) {
      fx->transform().SetParent(&transform(), false);
      fx->transform().SetLocalPosition(glm::vec3(0.0f));
      empEffect_ = fx;
    }
  }
  if (!empSound.empty()) Audio::AudioController::RequestSound3D(empSound, transform().position());
  // Both flags hold for the length of the wait; InitialiseShip resets them too, in case the ship
  // was pooled in between.
  isEnabled = false;
  hasBeenEmp = true;
  co_await waitForSecondsDisable;
  isEnabled = true;
  hasBeenEmp = false;
  for (auto& t : trails)
    if (t) t->time = kEmpTrailTime;
}

void Ship::DestroyShip() {
  if (dying_) return;
  // The pose is read before RecoverShip, because the pooled object need not stay where it died,
  // and the explosion and its sound belong at this spot.
  const glm::vec3 p = transform().position();
  const glm::quat r = transform().rotation();
  RecoverShip();
  // Stays set until the next InitialiseShip, so later hits in the same frame cannot count the
  // death twice.
  dying_ = true;
  if (data && data->destroyedEffect)
    if (engine::SceneObject* fx = Poolable::TryGetPoolable(*data->destroyedEffect)) {
      fx->transform().SetPosition(p);
      fx->transform().SetRotation(r);
    }
  if (!destroySound.empty()) Audio::AudioController::RequestSound3D(destroySound, p);
  if (onShipDestroyedE.HasListeners()) onShipDestroyedE.Raise(*this);
}

// Takes the ship out of play without effect, sound or event, which is why a departure through a
// gate can share it with DestroyShip.
void Ship::RecoverShip() {
  AIManager::UncountShipOnScene(*this);
  AIManager::RemoveShip(this);
  // An EMP glow still on the ship would sink into the pool with it.
  // (Once its crackle ends it has gone back by itself.)
  if (engine::SceneObject* fx = empEffect_.get())
    if (fx->transform().parent() == &transform()) {
      fx->transform().SetParent(nullptr, true);
      Poolable::TryPool(fx);
    }
  empEffect_.Reset();
  // Beams it fired ride on it: they end here rather than sink into the pool alive.
  if (ShipBrain* brain = GetComponent<ShipBrain>()) brain->RecallShots();
  for (auto& t : turrets)
    if (Turret* gun = t.get()) gun->RecallShots();
  // Comes last: the glow and the shots must be off the ship before it is put away.
  Poolable::TryPool(&sceneObject());
}

// Passed means the gate did nothing: the ship is dying, inactive, still entering or cooling down
// from a jump, or there is no exit. Left means it was pooled, Jumped that it now stands at the
// other gate.
Travel::GateOutcome Ship::SetNewGateLocation(engine::SceneObject* gate) {
  using Travel::GateOutcome;
  if (dying_ || !sceneObject().activeInHierarchy() || !enteredScene || teleported) return GateOutcome::Passed;
  if (exitScene) {
    // Out through whichever gate it reached: with one gate there is no other to aim for.
    teleported = false;
    RecoverShip();
    for (auto& t : trails)
      if (t) t->Clear();
    return GateOutcome::Left;
  }
  if (!gate) return GateOutcome::Passed;
  const glm::vec3 p = gate->transform().position();
  // Only x and y come from the gate; the ship keeps its own depth.
  transform().SetPosition(glm::vec3(p.x, p.y, transform().position().z));
  transform().SetRotation(gate->transform().rotation());
  // Without this flag the exit gate could send the ship straight back; TeleportationCooldown
  // clears it after the wait.
  teleported = true;
  if (engine::Rigidbody2D* body = rb.get()) {
    // The body gets the same pose as the transform, so the two agree. The velocity uses the
    // transform's right axis, which already points along the gate because the rotation was set
    // above.
    body->SetPosition(glm::vec2(p));
    body->SetRotation(gate->transform().eulerAngles().z);
    body->SetVelocity(glm::vec2(transform().right()) * kGateExitSpeed);
  }
  for (auto& t : trails)
    if (t) t->Clear();
  StartRoutine(TeleportationCooldown());
  return GateOutcome::Jumped;
}

engine::Routine Ship::TeleportationCooldown() {
  co_await waitForSeconds;
  teleported = false;
}

// Hands the gate's call to the Ship on the same object; an object without one passes through
// unchanged.
Travel::GateOutcome ShipGateTraveller::SetNewGateLocation(engine::SceneObject* exitGate) {
  Ship* s = GetComponent<Ship>();
  return s ? s->SetNewGateLocation(exitGate) : Travel::GateOutcome::Passed;
}

// Lowers this ship's faction's opinion of the other by kContactOffence, then tells the manager who
// was attacked by whom. A ship without a faction has no opinion to change.
void Ship::UpdateAllegiance(int factionID) {
  const int own = FactionID();
  if (own == kNoFaction) return;
  AllegianceManager::UpdateOpinion(own, factionID, -kContactOffence);
  AIManager::FactionAttacked(own, factionID);
}

void Ship::FactionAttacked(int factionID) {
  // The event reaches each enabled ship, so those of other factions drop out here.
  if (factionID == FactionID()) UpdateIndicator();
}

// Settles only the political side of a contact and takes no health. Objects that are not weapons,
// and weapons of the ship's own faction, change no opinion.
void Ship::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.collider) return;
  const Weapons::Weapon* w = Weapons::Weapon::Get(&collision.collider->sceneObject());
  if (!w || w->weaponFaction == FactionID()) return;
  UpdateAllegiance(w->weaponFaction);
}

// The shield sits on an object with its own layer, so it has to be hidden separately or rays would
// still strike it.
void Ship::HideFromRaycast() {
  sceneObject().SetLayer(Layers::IgnoreRaycast);
  if (Shield* s = shield.get()) s->HideFromRaycast();
}

void Ship::ShowToRaycast() {
  // Goes back to the layer read in Awake, not to whatever was set just before hiding.
  sceneObject().SetLayer(defaultLayer);
  if (Shield* s = shield.get()) s->ShowToRaycast();
}

// Ends the ship instead of pooling it, so it has to be taken off the scene count here; its
// registry entry goes in OnDestroy.
void Ship::DestroyObject() {
  AIManager::UncountShipOnScene(*this);
  engine::Destroy(&sceneObject());
}

}  // namespace Quillon::AI
