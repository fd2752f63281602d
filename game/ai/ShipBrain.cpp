/*
 * Flies one ship. Update renews the destination, works out whether the ship may shoot, then runs
 * the state graph, whose actions and decisions call back into the brain to follow a path, chase,
 * retreat, evade or look; thrust comes last, so it uses the reverse bias those actions left on the
 * Ship. Paths arrive asynchronously: StartPath asks, OnPathComplete stores the waypoints, and
 * NavigatePath turns the ship along them on later frames. While the player holds the ship, Update
 * stops before the state graph and FixedUpdate flies it from the joystick. Targets, timers and
 * avoidance biases live on the Ship, so the order of the calls within a frame matters.
 */
#include "game/ai/ShipBrain.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/input/Input.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Faction.h"
#include "game/ai/FindNewRandomTarget.h"
#include "game/ai/NavigationGrid.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipData.h"
#include "game/ai/StateGraph.h"
#include "game/ai/StateKinds.h"
#include "game/audio/AudioController.h"
#include "game/foundation/Layers.h"
#include "game/foundation/PhysicsPool.h"
#include "game/foundation/PlayAreaBorder.h"
#include "game/foundation/Poolable.h"
#include "game/foundation/Service.h"
#include "game/input/Joystick.h"
#include "game/weapons/Allegiance.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/FieldWeaponContent.h"
#include "game/weapons/WeaponContent.h"
#include "game/weapons/WeaponTemplate.h"
#include "game/weapons/WeaponWorld.h"

namespace Quillon::AI {

namespace {
using Pool = Utilities::PhysicsPool;

float Now() { return engine::Time::time(); }
float Dt() { return engine::Time::deltaTime(); }
glm::vec2 Flat(glm::vec3 v) { return {v.x, v.y}; }
// A vector shorter than 0.00001 gives zero instead of a division by nearly nothing, so a ship
// sitting on its waypoint gets no turn rather than NaN.
glm::vec2 SafeNormal(glm::vec2 v) {
  const float l = glm::length(v);
  return l < 0.00001f ? glm::vec2(0.0f) : v / l;
}
// The clamp keeps a long frame from overshooting: a rate of 10 with a frame of 0.2 s gives t = 2,
// which is held at 1 and lands exactly on b.
float LerpF(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
glm::vec2 LerpV(glm::vec2 a, glm::vec2 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// A Ship answers before an Allegiance does. An object with neither gives kNoFaction, which
// SensorPing passes over; an Allegiance with no faction set gives -1, the same number FireWeapon
// puts on shots from a ship without a faction.
int FactionOf(const engine::SceneObject& o) {
  if (const Ship* s = Ship::Get(&o)) return s->FactionID();
  const Weapons::Allegiance* a = o.GetComponent<Weapons::Allegiance>();
  if (!a) return Ship::kNoFaction;
  return a->faction ? a->faction->ID : -1;
}

// The kinds' behaviours: each finds the brain it serves; a controller that is not a ship's
// (a test's) does nothing and decides false.
void ActPatrol(const ShipAction&, StateController& c) {
  if (ShipBrain* b = ShipBrain::Of(c)) b->NavigatePath();
}
void ActChase(const ShipAction&, StateController& c) {
  if (ShipBrain* b = ShipBrain::Of(c)) b->Chase();
}
void ActRetreat(const ShipAction&, StateController& c) {
  if (ShipBrain* b = ShipBrain::Of(c)) b->Retreat();
}
void ActEvade(const ShipAction& a, StateController& c) {
  if (ShipBrain* b = ShipBrain::Of(c)) b->Evade(a.layerMask);
}
bool DecideLook(const Decision&, StateController& c) {
  ShipBrain* b = ShipBrain::Of(c);
  return b && b->Look();
}
// Turns true once alertStateTimer has run out. Chase pushes that timer forward on each call, so
// the countdown starts from the last chase. Saying yes also drops the target, so this decision has
// a side effect.
bool DecideScan(const Decision&, StateController& c) {
  ShipBrain* b = ShipBrain::Of(c);
  Ship* s = b ? b->ship.get() : nullptr;
  if (!s || !(s->alertStateTimer < Now())) return false;
  s->targetDetectedInSensor.Reset();
  return true;
}
bool DecideEvade(const Decision& d, StateController& c) {
  ShipBrain* b = ShipBrain::Of(c);
  return b && b->CheckAvoidObstaclesColliders(d.layerMask);
}
}  // namespace

// Called from Awake and again just before the shipped graph is loaded, so the functions are
// plugged in whichever of the two happens first.
void ShipBrain::PlugShipKinds() {
  StateKinds& k = StateKinds::Ships();
  k.PlugAction("PatrolAction", &ActPatrol);
  k.PlugAction("ChaseAction", &ActChase);
  k.PlugAction("RetreatAction", &ActRetreat);
  k.PlugAction("EvadeAction", &ActEvade);
  // GatewayAction is the gates' own.
  k.PlugDecision("LookDecision", &DecideLook);
  k.PlugDecision("ScanDecision", &DecideScan);
  k.PlugDecision("EvadeDecision", &DecideEvade);
}

const StateGraph* ShipBrain::ShippedGraph() {
  // A function static, so the graph is loaded on the first call and shared by the ships that have
  // no graph of their own. A null result is kept too: Update then starts no graph, and the load is
  // not tried again.
  static const std::unique_ptr<StateGraph> g = [] {
    PlugShipKinds();
    return LoadStateGraph(ShippedStateGraphPath());
  }();
  return g.get();
}

void ShipBrain::Awake() {
  PlugShipKinds();
  ship = GetComponent<Ship>();
}

// Runs again whenever the ship is enabled, so nothing of an earlier life steers it: the old path
// is forgotten, and the state graph is started by the next Update that finds ship data.
void ShipBrain::OnEnable() {
  needsStart_ = true;
  pathCount_ = 0;
  nextPathTest_ = 0.0f;
  requesterOn_ = true;
}

// The request is cancelled so that its answer does not arrive for a disabled ship. The handle is
// cleared even when no navigation is active to cancel it.
void ShipBrain::OnDisable() {
  if (pendingRequest_)
    if (engine::NavSystem* nav = ActiveNavigation()) nav->Cancel(pendingRequest_);
  pendingRequest_ = 0;
  pathCount_ = 0;
}

bool ShipBrain::piloted() const {
  const Ship* s = ship.get();
  return s && s->controlsOverriden;
}

// --- the frame -----------------------------------------------------------------------------------

void ShipBrain::Update() {
  Ship* s = ship.get();
  // needsStart_ stays set through this return, so a ship whose data comes later still gets its
  // graph started and its first destination.
  if (!s || !s->data) return;
  if (needsStart_) {
    needsStart_ = false;
    const StateGraph* g = graph ? graph : ShippedGraph();
    // The graph starts from the state name held on the ship, which is written back below after
    // each state update.
    if (g) g->Start(*this, s->currentState);
    GetNewTargetPosition();
  } else if (Now() >= nextDestinationAt_) {
    GetNewTargetPosition();
  }
  // A tap on this ship hands it to the player; the weapon controller says whose it is.
  s->controlsOverriden = Weapons::WeaponController::_aiShip.get() == &s->sceneObject();
  // Must come before UpdateState: Chase reads shouldShoot and the line of sight flag in the same
  // frame. It also runs for a piloted ship, since the return for those is further down.
  CheckCanShoot();
  engine::Rigidbody2D* rb = s->rb.get();
  if (s->controlsOverriden) return;
  if (s->isEnabled) {
    evadedThisFrame_ = false;
    UpdateState();
    // A state without the evade action would keep the last bias for ever, and a bias overrides
    // the path: a ship that left Evade still turned would circle or lean on a planet.
    if (!evadedThisFrame_) RelaxAvoidance();
    if (currentState) s->currentState = currentState->name;
    // Move would swing the nose straight at a target behind an obstacle and fight the turn
    // NavigatePath just set, so it is used only with no target or with a clear line to it.
    if (!s->targetDetectedInSensor || s->hasDirectLineOfSightToTarget)
      Move();
    else
      Thrust();  // the path steers; without thrust a ship stopped by a planet would stay there
    return;
  }
  const float dt = Dt();
  for (auto& t : s->trails)
    if (engine::TrailRenderer* tr = t.get()) tr->time = LerpF(tr->time, 0.0f, 3.0f * dt);
  if (rb) {
    // An EMP leaves the ship drifting and spinning, while any other disabled ship brakes ten times
    // as hard. With a frame of 0.02 s the first keeps 98% of its velocity per frame, the second
    // 80%.
    if (s->hasBeenEmp) {
      rb->SetVelocity(LerpV(rb->velocity(), glm::vec2(0.0f), dt));
      rb->SetAngularVelocity(kEmpSpin);
    } else {
      rb->SetVelocity(LerpV(rb->velocity(), glm::vec2(0.0f), 10.0f * dt));
      rb->SetAngularVelocity(LerpF(rb->angularVelocity(), 0.0f, 10.0f * dt));
    }
  }
  requesterOn_ = false;
}

void ShipBrain::FixedUpdate() {
  Ship* s = ship.get();
  if (!s || !s->data || !s->controlsOverriden) return;
  // controlsOverriden was written by the last Update and may be out of date by this physics step,
  // so the weapon controller is asked again before the stick is obeyed.
  if (Weapons::WeaponController::_controllableShip || Weapons::WeaponController::_aiShip.get() != &s->sceneObject())
    return;
  s->fireWeapon = Weapons::WeaponController::_joystickIsDown;
  s->fireSecondaryWeapon = Weapons::WeaponController::_secondaryJoystickIsDown;
  // Holding the trigger is fine: FireWeapon keeps its own clocks and refuses until the next shot
  // is due.
  if ((engine::Input::GetKey(engine::KeyCode::Space) || s->fireWeapon) && !s->isBattleship) FireWeapon();
  OverridenMove();
}

// --- paths ---------------------------------------------------------------------------------------

void ShipBrain::NavigatePath() {
  // Works in three steps: ask for a new path if the old one is blocked or stale, skip the
  // waypoints already reached, then set the spin towards the next one. It only turns the ship;
  // Move or Thrust pushes it.
  Ship* s = ship.get();
  if (!s || !s->enteredScene || !s->data) return;
  const float now = Now();
  const float repath = s->data->repathRate;
  // A request in flight answers a blocked way as well as a new one would, and a path is asked
  // for again only when it went stale: asking on every tick cost a search per ship per tick.
  // A request the kit dropped (a new grid drops what it held) must not silence the ship.
  const bool waiting = pendingRequest_ != 0 && now <= s->lastRepath + kPathRequestPatience;
  if (!waiting) {
    // The line test runs as often as a blocked path may be asked for again, not every frame:
    // it was the dearest part of a ship's frame.
    bool blocked = false;
    // Two clocks: nextPathTest_ moves on with each test, lastPathIsClearCheck only when the way
    // was found blocked. With a repathRate of 2 s the line is tested at most once a second, while
    // a path that is merely stale waits the full 2 s since the last request.
    if (now > s->lastPathIsClearCheck + repath * 0.5f && now >= nextPathTest_) {
      nextPathTest_ = now + repath * 0.5f;
      blocked = !IsPathClear();
    }
    if (blocked) {
      s->lastPathIsClearCheck = now;
      StartPath();
    } else if (now > s->lastRepath + repath && PathIsStale()) {
      StartPath();
    }
  }
  // An empty path is no path.
  if (pathCount_ <= 0) return;
  s->reachedEndOfPath = false;
  const glm::vec2 pos = Flat(s->transform().position());
  // Several close waypoints can be passed in one call. The index never moves beyond pathCount_ -
  // 1; at the last waypoint the loop breaks and marks the end of the path, which PathIsStale reads
  // later.
  while (glm::distance(pos, path_[static_cast<size_t>(s->currentWaypoint)]) < s->nextWaypointDistance) {
    if (s->currentWaypoint + 1 < pathCount_) {
      ++s->currentWaypoint;
    } else {
      s->reachedEndOfPath = true;
      break;
    }
  }
  engine::Rigidbody2D* rb = s->rb.get();
  if (!rb) return;
  // Kept unnormalised because IsPathClear casts its line along this very offset, from the ship to
  // the current waypoint.
  s->heading = path_[static_cast<size_t>(s->currentWaypoint)] - pos;
  const glm::vec2 d = SafeNormal(s->heading);
  const glm::vec2 right = Flat(s->transform().right());
  const float rot = s->data->rotationSpeed;
  // Any avoidance bias takes over the steering completely, so the path turns the ship again only
  // when the bias is exactly zero. RelaxAvoidance lands on exactly zero for this reason.
  if (s->evasionAmount == 0.0f) {
    float w = rb->angularVelocity() * 0.5f - (d.x * right.y - d.y * right.x) * rot * 0.5f;
    rb->SetAngularVelocity(std::min(w, 20.0f));
  } else {
    // Half the old spin plus half the bias settles on the bias itself after a few calls. The clamp
    // keeps the turn within rotationSpeed, though the bias may reach 200.
    const float w = rb->angularVelocity() * 0.5f + s->evasionAmount * 0.5f;
    rb->SetAngularVelocity(std::clamp(w, -rot, rot));
  }
}

// Tells NavigatePath whether asking again is worth a search. A lastRepath of minus infinity forces
// a new path: it passes the time checks there as well as the test here.
bool ShipBrain::PathIsStale() const {
  const Ship* s = ship.get();
  if (!s) return false;
  // Someone set a new destination and asked for a path at the next step.
  if (!std::isfinite(s->lastRepath) || pathCount_ <= 0) return true;
  // Compared with the goal as it was when the path was asked for, so a chased target may drift by
  // up to kStaleGoalDistance before it costs a new search.
  if (glm::distance(s->target, requestedGoal_) > kStaleGoalDistance) return true;
  // The path ran out short of the destination (a long path keeps only its end, or the ship
  // was pushed off it).
  return s->reachedEndOfPath && glm::distance(Flat(s->transform().position()), s->target) > s->nextWaypointDistance;
}

void ShipBrain::StartPath() {
  Ship* s = ship.get();
  engine::NavSystem* nav = ActiveNavigation();
  // Returns before lastRepath is touched, so with no active navigation the request is not counted
  // as made and a stale path is tried again at the next chance.
  if (!s || !nav) return;
  s->lastRepath = Now();
  requestedGoal_ = s->target;
  // Keeps a single request in flight, so a late answer for an old goal cannot overwrite the path
  // to the new one.
  if (pendingRequest_) nav->Cancel(pendingRequest_);
  ++counters.pathRequests;
  engine::Ref<ShipBrain> self = this;
  pendingRequest_ = nav->RequestPath(Flat(s->transform().position()), s->target, self,
                                     [this](const engine::NavPath& p) { OnPathComplete(p); });
}

void ShipBrain::OnPathComplete(const engine::NavPath& p) {
  // Cleared before the result is looked at, so that a failed search also frees NavigatePath to ask
  // again instead of waiting out its patience.
  pendingRequest_ = 0;
  ++counters.pathsDelivered;
  // A failed or empty path leaves the old one in use.
  if (!p.ok() || p.waypoints.empty()) {
    ++counters.emptyPaths;
    return;
  }
  const size_t n = std::min(p.waypoints.size(), path_.size());
  // A long path keeps its end: the rest is asked for again on the way.
  for (size_t i = 0; i < n; ++i) path_[i] = p.waypoints[i];
  // With room for 8 points, say, and a path of 10, the first 8 are copied and the eighth is then
  // replaced by the tenth: the ship follows seven real waypoints and heads straight for the goal
  // after them.
  if (p.waypoints.size() > n) path_[n - 1] = p.waypoints.back();
  pathCount_ = static_cast<int>(n);
  // The index must go back to 0 with each new path; the old one could lie beyond the end of a
  // shorter path.
  if (Ship* s = ship.get()) s->currentWaypoint = 0;
}

// A held target wins over everything else. Otherwise a ship that is neither leaving nor bound for
// a gate gets a random destination, and one that is leaving without a gate is switched off. With a
// targetGate set, s->target is left as it stands and only the path is renewed.
void ShipBrain::GetNewTargetPosition() {
  Ship* s = ship.get();
  if (!s) return;
  if (engine::SceneObject* t = s->targetDetectedInSensor.get()) {
    s->target = Flat(t->transform().position());
  } else if (!s->exitScene && !s->targetGate) {
    if (FindNewRandomTarget* f = s->findNewRandomTarget.get()) s->target = f->ObtainNewTargetPosition();
  } else if (!s->targetGate) {
    s->isEnabled = false;
  }
  StartPath();
  // A clock of its own rather than an Invoke: scheduling one allocated every ten seconds a ship.
  nextDestinationAt_ = Now() + kDestinationPeriod;
}

bool ShipBrain::IsPathClear() {
  Ship* s = ship.get();
  // With a target held the line is not tested and counts as clear, so during a chase new paths
  // come from staleness alone.
  if (!s || s->targetDetectedInSensor) return true;
  const glm::vec2 p = Flat(s->transform().position());
  // Only what the grid routes around blocks a path: a new path around a passing ship would be
  // the same path, and ships are what the evade action is for. The line starts inside the
  // ship's own hull; it is not in its way.
  const uint32_t grid = NavigationObstacleLayers();
  const int layers = grid ? static_cast<int>(grid) : engine::Physics2D::DefaultRaycastLayers;
  // The line reaches to the current waypoint and no further; the later legs of the path are tested
  // when the ship gets to them.
  const engine::RaycastHit2D hit = engine::Physics2D::Linecast(p, p + s->heading, layers, &s->sceneObject());
  return !hit;
}

void ShipBrain::Move() {
  Ship* s = ship.get();
  engine::Rigidbody2D* rb = s ? s->rb.get() : nullptr;
  if (!rb || !s->data) return;
  const glm::vec2 right = Flat(s->transform().right());
  if (engine::SceneObject* t = s->targetDetectedInSensor.get()) {
    requesterOn_ = false;
    const glm::vec2 d = SafeNormal(Flat(t->transform().position() - s->transform().position()));
    // The cross product is the sine of the angle to the target, negative when it lies to the left.
    // With the nose at (1, 0) and the target at (0, 1) it is -1, so a rotationSpeed of 100 adds 50
    // to half the old spin, a turn to the left. Held at one angle, the spin settles at
    // rotationSpeed times that sine, so the turn softens as the nose comes round.
    rb->SetAngularVelocity(rb->angularVelocity() * 0.5f - (d.x * right.y - d.y * right.x) * s->data->rotationSpeed * 0.5f);
  } else if (!s->exitScene && !requesterOn_) {
    requesterOn_ = true;
  }
  Thrust();
}

void ShipBrain::Thrust() {
  Ship* s = ship.get();
  engine::Rigidbody2D* rb = s ? s->rb.get() : nullptr;
  if (!rb || !s->data) return;
  const glm::vec2 right = Flat(s->transform().right());
  // A positive reverseAmount replaces forward thrust altogether and is itself the backward speed;
  // zero or a negative value flies forward at full speed.
  const glm::vec2 desired = s->reverseAmount > 0.0f ? -right * s->reverseAmount : right * s->data->movementSpeed;
  // Velocity closes on the wanted one by the frame time as a fraction, 2% in a frame of 0.02 s, so
  // the ship drifts through its turns rather than going at once where the nose points.
  rb->SetVelocity(LerpV(rb->velocity(), desired, Dt()));
}

// --- targeting and firing ----------------------------------------------------------------------

void ShipBrain::CheckCanShoot() {
  Ship* s = ship.get();
  if (!s) return;
  if (!s->targetDetectedInSensor) {
    // Both flags are cleared together, so neither outlives the target it was worked out for.
    s->shouldShoot = false;
    s->hasDirectLineOfSightToTarget = false;
    return;
  }
  s->shouldShoot = ShouldShoot(s->hasDirectLineOfSightToTarget);
}

bool ShipBrain::ShouldShoot(bool& los) {
  Ship* s = ship.get();
  // Written before any test can return, because Update and Chase steer by the line of sight even
  // while the weapon is still cooling down.
  los = HasDirectLineOfSight();
  if (!los) return false;
  // lastFired holds the time the next shot is allowed, not the time of the last one; FireWeapon
  // adds the fire rate when it sets it.
  if (Now() < s->lastFired) return false;
  if (!s->enteredScene) return false;
  if (!s->targetDetectedInSensor) return false;
  if (!IsTargetWithinFiringRange()) return false;
  return CheckAngleBeforeFiring();
}

bool ShipBrain::IsTargetWithinFiringRange() const {
  const Ship* s = ship.get();
  const engine::SceneObject* t = s ? s->targetDetectedInSensor.get() : nullptr;
  if (!t || !s->data) return false;
  return glm::distance(t->transform().position(), s->transform().position()) <= s->data->firingRange;
}

bool ShipBrain::CheckAngleBeforeFiring() const {
  if (!IsTargetWithinFiringRange()) return false;
  const Ship* s = ship.get();
  const glm::vec3 to = s->targetDetectedInSensor->transform().position() - s->transform().position();
  const glm::vec3 r = s->transform().right();
  const float lr = glm::length(r), lt = glm::length(to);
  float angle = 0.0f;
  if (lr > 1e-6f && lt > 1e-6f) {
    // The clamp matters: rounding can push the cosine just past 1, and acos would then return NaN
    // and fail the comparison. With the nose at (1, 0) and a limit of 10 degrees, a target at (10,
    // 1) is 5.7 degrees off and passes; one at (10, 2) is 11.3 degrees off and fails. A target at
    // the ship's own position counts as angle 0.
    const double c = std::clamp(static_cast<double>(glm::dot(r, to)) / (static_cast<double>(lr) * lt), -1.0, 1.0);
    angle = static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
  }
  // A hair of slack: the angle of a nose set exactly at the limit reads back a few ulps off.
  return angle <= s->data->angleBeforeFiring + 1e-3f;
}

bool ShipBrain::HasDirectLineOfSight() {
  Ship* s = ship.get();
  engine::SceneObject* target = s ? s->targetDetectedInSensor.get() : nullptr;
  if (!target) return false;
  const glm::vec2 from = Flat(s->transform().position());
  const glm::vec2 to = Flat(target->transform().position());
  auto& hits = Pool::RaycastHit2D;
  // Hits go into a buffer shared through the pool, which DoCast also writes to, so they must be
  // read before another cast is made.
  const int n = engine::Physics2D::Linecast(from, to, hits);
  s->_raycastLeft = !s->_raycastLeft;
  const engine::SceneObject* self = &s->sceneObject();
  int nearest = -1;
  float best = 0.0f;
  for (int i = 0; i < n; ++i) {
    const engine::Collider2D* c = hits[static_cast<size_t>(i)].collider.get();
    if (!c) continue;
    const engine::SceneObject& o = c->sceneObject();
    // The line starts inside the ship, so its own hull and a shield directly under it are passed
    // over; otherwise they would be the nearest hit.
    if (o.layer() == Layers::Ship && &o == self) continue;
    if (o.layer() == Layers::Shield && o.transform().parent() == &self->transform()) continue;
    const float d = glm::distance(from, hits[static_cast<size_t>(i)].point);
    if (nearest < 0 || d < best) {
      nearest = i;
      best = d;
    }
  }
  // Nothing but the ship itself was met, so the way is clear.
  if (nearest < 0) return true;
  const engine::SceneObject& o = hits[static_cast<size_t>(nearest)].collider->sceneObject();
  // What the nearest hit belongs to decides. An owner with an opinion of zero or better blocks the
  // shot, so neutrals and friends are spared; a hostile one does not, even if it is not the target
  // itself.
  if (const Weapons::Allegiance* a = o.GetComponentInParent<Weapons::Allegiance>()) {
    const int theirs = a->faction ? a->faction->ID : -1;
    if (AllegianceManager::CheckFactionOpinion(s->FactionID(), theirs) >= 0.0f) return false;
  }
  if (Weapons::WeaponWorld::Get().IsVoxelChunk(o)) return false;
  return true;
}

// A weapon object set directly goes before a name. Null means the data names nothing known, and
// FireWeapon then refuses the shot.
const engine::Template* ShipBrain::ShotTemplate(const ShipData& d) {
  if (d.fireObject) return &d.fireObject->tmpl;
  return ShotTemplateNamed(d.fireObjectName);
}

const engine::Template* ShipBrain::ShotTemplateNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  Weapons::WeaponContent& w = Weapons::RegisterWeaponContent();
  if (name == w.aiMissile.name) return &w.aiMissile;
  if (const Weapons::FieldWeaponContent* f = Weapons::FieldWeapons(); f && name == f->aiLaser.name) return &f->aiLaser;
  return nullptr;
}

bool ShipBrain::FireWeapon() {
  Ship* s = ship.get();
  if (!s || !s->data) return false;
  const float now = Now();
  const ShipData& d = *s->data;
  // Two clocks must both have passed: lastFired for the pause between bursts and lastFiredBurst
  // for the pause within one. Both hold times in the future.
  if (!(now > s->lastFired) || d.shootPoints.empty() || now < s->lastFiredBurst) return false;
  // Every check before the pool: a content error must not take an instance each frame.
  const engine::Template* shot = ShotTemplate(d);
  if (!shot) {
    engine::Log::Error("weapon obj missing");
    ++counters.shotsRefused;
    return false;
  }
  if (s->shootPoint < 0 || static_cast<size_t>(s->shootPoint) >= d.shootPoints.size()) {
    engine::Log::Error("shoot point is {} shoot points are {}", s->shootPoint, d.shootPoints.size());
    ++counters.shotsRefused;
    // Going back to the first point lets the next call fire; without it a bad index would refuse
    // every later shot.
    s->shootPoint = 0;
    return false;
  }
  engine::SceneObject* o = Poolable::TryGetPoolable(*shot);
  Weapons::Weapon* w = Weapons::Weapon::Get(o);
  if (!w) {
    engine::Log::Error("weapon obj missing");
    ++counters.shotsRefused;
    // The instance was already taken from the pool, so it goes back when it turns out to carry no
    // Weapon.
    if (o) Poolable::TryPool(o);
    return false;
  }
  engine::Transform& st = s->transform();
  const glm::vec2 muzzle = d.shootPoints[static_cast<size_t>(s->shootPoint)];
  const glm::vec3 at = st.TransformPoint(glm::vec3(muzzle, 0.0f));
  o->transform().SetPosition(at);
  o->transform().SetRotation(st.rotation());
  w->weaponFaction = s->FactionID() == Ship::kNoFaction ? -1 : s->FactionID();
  // A piloted ship fires where its nose points, not at what its sensors last held.
  if (w->data && w->data->useTargetTransform && !s->controlsOverriden) w->TargetT = s->targetDetectedInSensor;
  o->transform().SetParent(&st, true);
  w->firedBy = &s->sceneObject();
  if (Shield* sh = s->shield.get()) w->firedByShield = &sh->sceneObject();
  w->SetParent(&s->sceneObject());
  w->Fire();
  ++counters.shots;
  // A ring: once it is full the oldest entry is overwritten, so RecallShots can reach only the
  // latest shots_.size() shots.
  shots_[nextShot_] = w;
  nextShot_ = (nextShot_ + 1) % shots_.size();
  if (w->data && !w->data->instantiatedAudio.empty())
    Audio::AudioController::RequestSound3D(w->data->instantiatedAudio, at);
  if (engine::ParticleSystem* fx = s->shootEffect.get()) {
    fx->transform().SetLocalPosition(glm::vec3(muzzle, 0.0f));
    fx->Play();
  }
  // The shot starts at the hull, so its collider is told to ignore the ship's own colliders.
  if (engine::Collider2D* wc = o->GetComponent<engine::Collider2D>())
    for (auto& c : s->colliders)
      if (engine::Collider2D* own = c.get()) engine::Physics2D::IgnoreCollision(*wc, *own, true);
  s->shootPoint = (s->shootPoint + 1) % static_cast<int>(d.shootPoints.size());
  const int bursts = w->data ? w->data->bursts : 0;
  // With bursts at 3 and burstShots at 1, the first two shots raise the count to 2 and 3 and wait
  // burstDelay; the third finds 3 < 3 false, sets the count back to 1 and starts the full FireRate
  // pause. With bursts at 0 or 1 the full pause follows each shot.
  if (s->burstShots < bursts) {
    s->lastFiredBurst = now + (w->data ? w->data->burstDelay : 0.0f);
    ++s->burstShots;
  } else {
    s->burstShots = 1;
    s->lastFiredBurst = 0.0f;
    s->lastFired = now + (w->data ? w->data->FireRate : 0.5f);
  }
  return true;
}

void ShipBrain::RecallShots() {
  Ship* s = ship.get();
  for (auto& r : shots_) {
    Weapons::Weapon* w = r.get();
    r.Reset();
    // Only shots still parented to this ship are recalled. One that has been given another parent
    // since is no longer the ship's to end.
    if (!w || !s || w->transform().parent() != &s->transform()) continue;
    // Detached before it is ended, so the shot is no longer a child of the ship when OnExitWeapon
    // runs.
    w->transform().SetParent(nullptr, true);
    if (!w->hasEnded()) w->OnExitWeapon();
  }
}

// --- sensing ----------------------------------------------------------------------------------------

bool ShipBrain::SensorPing() {
  Ship* s = ship.get();
  if (!s) return false;
  // Holds the time the next sweep is due, which Look compares with the clock. It is set before the
  // retreat check, so a retreating ship puts off its sweep as well.
  s->lastSensorPing = Now() + kSweepPeriod;
  if (s->isRetreating()) return false;
  // Ship files that name no sensor layers look for ships and creatures.
  uint32_t layers = s->data ? s->data->sensorLayers : 0u;
  if (layers == 0) layers = Layers::Mask(Layers::Ship) | Layers::Mask(Layers::Creature);
  auto& buf = Pool::colliders2D;
  const glm::vec2 p = Flat(s->transform().position());
  const int n = engine::Physics2D::OverlapCircle(p, static_cast<float>(static_cast<int>(s->sensorRange)), buf,
                                                 static_cast<int>(layers));
  const int own = s->FactionID();
  const engine::SceneObject* current = s->targetDetectedInSensor.get();
  for (int i = 0; i < n; ++i) {
    const engine::Collider2D* c = buf[static_cast<size_t>(i)];
    if (!c) continue;
    engine::SceneObject& o = c->sceneObject();
    if (&o == &s->sceneObject() || !o.activeInHierarchy() || &o == current) continue;
    const int theirs = FactionOf(o);
    if (theirs == Ship::kNoFaction || theirs == own) continue;
    // A negative opinion means hostile. The first hostile in the buffer is taken, which need not
    // be the nearest.
    if (AllegianceManager::CheckFactionOpinion(own, theirs) < 0.0f) {
      s->targetDetectedInSensor = &o;
      return true;
    }
  }
  s->targetDetectedInSensor.Reset();
  return false;
}

// Sweeps only when the period is over or the held target has gone inactive; in between it answers
// from the target already held. A retreating ship gets true without a sweep.
bool ShipBrain::Look() {
  Ship* s = ship.get();
  if (!s) return false;
  if (s->isRetreating()) return true;
  if (s->lastSensorPing < Now()) return SensorPing();
  const engine::SceneObject* t = s->targetDetectedInSensor.get();
  if (t && !t->activeInHierarchy()) return SensorPing();
  return t != nullptr;
}

bool ShipBrain::CheckAvoidObstaclesColliders(uint32_t mask) {
  Ship* s = ship.get();
  if (!s || !s->data || !s->isEnabled || s->exitScene) return false;
  const glm::vec3 pos3 = s->transform().position();
  const Utilities::PlayAreaBorder* border = Utilities::Service<Utilities::PlayAreaBorder>::Get();
  if (border && glm::length(pos3) >= border->TotalBorderSize()) return false;
  const glm::vec2 p = Flat(pos3), r = Flat(s->transform().right()), u = Flat(s->transform().up());
  // Straight ahead and 45 degrees to either side, once normalised. One hit is enough for the
  // decision; how to steer is worked out later by UpdateAvoidanceDirection.
  const glm::vec2 dirs[3] = {r, u * 0.5f + r * 0.5f, r * 0.5f - u * 0.5f};
  for (const glm::vec2& d : dirs) {
    // The casts start inside the ship (and its shield): those are not obstacles.
    const engine::RaycastHit2D hit = engine::Physics2D::CircleCast(p, kProbeRadius, SafeNormal(d), s->data->EvasiveSphereRadius,
                                                                   static_cast<int>(mask), &s->sceneObject());
    if (hit) return true;
  }
  return false;
}

bool ShipBrain::DoCast(glm::vec2 direction, uint32_t mask, int& hits) {
  Ship* s = ship.get();
  hits = engine::Physics2D::RaycastAll(Flat(s->transform().position()), direction, Pool::RaycastHit2D,
                                       s->data->EvasiveSphereRadius, static_cast<int>(mask));
  // The ray starts inside the hull and, while it is up, the shield: those are met and not in the
  // way. They are counted as met, not assumed from `shieldActive`: a shield knocked down keeps
  // that flag with its collider off, and a ship expecting two hits of its own read the planet
  // ahead as clear and pressed into it for good.
  const engine::Transform& self = s->transform();
  int own = 0;
  for (int i = 0; i < hits; ++i)
    if (const engine::Collider2D* c = Pool::RaycastHit2D[static_cast<size_t>(i)].collider.get()) {
      const engine::Transform& t = c->sceneObject().transform();
      if (&t == &self || t.parent() == &self) ++own;
    }
  // With the shield up the ray meets hull and shield, 2 hits of which 2 are its own: clear. A
  // planet ahead makes it 3 against 2: blocked. With the shield's collider off the same planet
  // gives 2 against 1, still blocked.
  return hits > own;
}

bool ShipBrain::UpdateAvoidanceDirection(uint32_t mask) {
  Ship* s = ship.get();
  const float dt = Dt();
  const glm::vec2 r = Flat(s->transform().right()), u = Flat(s->transform().up());
  int n = 0;
  bool any = false;
  if (DoCast(r, mask, n)) {
    s->reverseAmount += 25.0f * dt;
    any = true;
  }
  // Backing up has built past full speed and something is behind as well: a slightly negative
  // amount ends the reversing, since Thrust reverses only on a positive one.
  if (s->reverseAmount > s->data->movementSpeed && DoCast(-r, mask, n)) {
    s->reverseAmount = -25.0f * dt;
    any = true;
  }
  // Successive calls alternate between two fans, so two calls cover four side directions for the
  // price of two casts each. The narrow one looks about 27 degrees off the nose and pushes twice
  // as hard as the wide one at 45.
  const bool narrow = s->evasionToggle;
  s->evasionToggle = !s->evasionToggle;
  const glm::vec2 left = SafeNormal(narrow ? u * 0.5f + r : u + r);
  const glm::vec2 rightDir = SafeNormal(narrow ? r - u * 0.5f : r - u);
  const float push = narrow ? 100.0f : 50.0f;
  // An obstacle on the left makes the bias negative, which NavigatePath turns into a clockwise
  // spin, away from it. When both sides are blocked the two pushes cancel out.
  if (DoCast(left, mask, n)) {
    s->evasionAmount -= push * dt;
    any = true;
  }
  if (DoCast(rightDir, mask, n)) {
    s->evasionAmount += push * dt;
    any = true;
  }
  s->reverseAmount = std::min(s->reverseAmount, 2.0f * s->data->movementSpeed);
  s->evasionAmount = std::clamp(s->evasionAmount, -200.0f, 200.0f);
  return any;
}

void ShipBrain::Evade(uint32_t mask) {
  Ship* s = ship.get();
  if (!s || !s->data || !s->isEnabled || s->exitScene) return;
  // Set even when nothing is in the way, because the bias is then relaxed right here; Update would
  // otherwise relax it a second time in the same frame.
  evadedThisFrame_ = true;
  if (UpdateAvoidanceDirection(mask)) return;
  RelaxAvoidance();
}

void ShipBrain::RelaxAvoidance() {
  Ship* s = ship.get();
  if (!s || !s->data) return;
  const float dt = Dt();
  const float step = s->data->rotationSpeed * dt;
  // Steps towards zero without crossing it. With a rotationSpeed of 100 and a frame of 0.02 s the
  // step is 2: a bias of -5 becomes -3, and one of 1.5 becomes exactly 0.
  s->evasionAmount = s->evasionAmount > 0.0f ? std::max(0.0f, s->evasionAmount - step) : std::min(0.0f, s->evasionAmount + step);
  s->reverseAmount = std::max(0.0f, s->reverseAmount - 20.0f * dt);
}

void ShipBrain::Chase() {
  Ship* s = ship.get();
  if (!s) return;
  s->alertStateTimer = Now() + kAlertPeriod;
  if (!s->isEnabled || s->exitScene) return;
  // Nothing to chase and no one remembered from a retreat, so the ship just goes on along its
  // path.
  if (!s->targetDetectedInSensor && !s->targetDetectedInSensorBeforeDisengage) {
    NavigatePath();
    return;
  }
  if (s->isBattleship) return;
  if (s->targetDetectedInSensor) {
    if (!s->hasDirectLineOfSightToTarget) {
      NavigatePath();
      return;
    }
    if (s->shouldShoot) FireWeapon();
    return;
  }
  // Reached only with a target remembered from a retreat and none held now. Once that one is far
  // enough away it is forgotten and a new random disengage time is drawn.
  engine::SceneObject* before = s->targetDetectedInSensorBeforeDisengage.get();
  if (before && s->data &&
      glm::distance(Flat(before->transform().position()), Flat(s->transform().position())) >= s->data->outOfRangeBeforeReEngage) {
    s->timeLeftBeforeDisengage = engine::Random::Range(s->data->timeBeforeDisengageRndTimeLower, s->data->timeBeforeDisengageRndTimeUpper);
    s->targetDetectedInSensorBeforeDisengage.Reset();
  }
}

bool ShipBrain::IsReadyToReEngage() {
  Ship* s = ship.get();
  // Counts down per call, so it runs only while Retreat is asking. When it reaches zero the ship
  // may re-engage even if the enemy never fell back; a remembered target that no longer exists
  // also counts as ready.
  if (s->reEngageFailSafeTimeLeft > 0.0f) s->reEngageFailSafeTimeLeft -= Dt();
  if (s->reEngageFailSafeTimeLeft <= 0.0001f) return true;
  const engine::SceneObject* before = s->targetDetectedInSensorBeforeDisengage.get();
  return !before || glm::distance(Flat(before->transform().position()), Flat(s->transform().position())) >=
                        s->data->outOfRangeBeforeReEngage;
}

void ShipBrain::Retreat() {
  Ship* s = ship.get();
  if (!s || !s->data || s->currentHealth <= 0.0f) return;
  if (s->isRetreating()) {
    if (s->targetDetectedInSensorBeforeDisengage) {
      if (!IsReadyToReEngage()) {
        NavigatePath();
        return;
      }
      // The remembered enemy becomes the target again before the memory is cleared, so the ship
      // turns back on the one it fled.
      s->targetDetectedInSensor = s->targetDetectedInSensorBeforeDisengage;
      s->targetDetectedInSensorBeforeDisengage.Reset();
    }
    s->ResetDisengageTimeLeft();
    return;
  }
  engine::SceneObject* t = s->targetDetectedInSensor.get();
  const Ship* enemy = Ship::Get(t);
  if (!enemy || enemy->currentHealth <= 0.0f) return;
  // The patience runs down only while the enemy is close; out of range it holds its value and does
  // not refill here.
  if (glm::distance(Flat(t->transform().position()), Flat(s->transform().position())) < s->data->inRangeBeforeTimerStartToDisengage &&
      s->disengageTimeLeft > 0.0001f)
    s->disengageTimeLeft = std::max(0.0f, s->disengageTimeLeft - Dt());
  if (s->disengageTimeLeft <= 0.0f) {
    s->targetDetectedInSensorBeforeDisengage = s->targetDetectedInSensor;
    // The target must be dropped before GetNewTargetPosition, which would otherwise take the
    // enemy's own position as the place to flee to.
    s->targetDetectedInSensor.Reset();
    GetNewTargetPosition();
    s->ResetReEngageFailSafeTimeLeft();
  }
}

// --- piloted -------------------------------------------------------------------------------------

bool ShipBrain::IsThrustReverse() const {
  const Ship* s = ship.get();
  return s && s->thrust <= kReverseStick;
}

bool ShipBrain::FacingTarget(glm::vec3 target) const {
  const Ship* s = ship.get();
  // Points from the target to the ship, so the answer is true when the nose is within 45 degrees
  // of pointing away from the target, and also when the two coincide.
  const glm::vec3 v = s->transform().position() - target;
  const glm::vec3 r = s->transform().right();
  const double m = std::sqrt(static_cast<double>(glm::dot(v, v)) * glm::dot(r, r));
  if (m < 1e-15) return true;
  const double c = std::clamp(glm::dot(v, r) / m, -1.0, 1.0);
  return std::acos(c) * 180.0 / 3.14159265358979323846 < 45.0;
}

void ShipBrain::OverridenMove() {
  Ship* s = ship.get();
  engine::Rigidbody2D* rb = s ? s->rb.get() : nullptr;
  if (!rb || !s->data) return;
  const glm::vec2 m = Joystick::MoveAmount;
  const float dt = Dt();
  s->thrust = glm::length(m);
  // A light pull of the stick against the nose means backing up. With the nose at (1, 0) and the
  // stick at (-0.2, 0), the vector tested is (0.2, 0), in line with the nose, so the ship reverses
  // if 0.2 is within kReverseStick.
  const bool reverse = IsThrustReverse() && s->thrust > 0.0f &&
                       FacingTarget(s->transform().position() + glm::vec3(m, 0.0f));
  const glm::vec2 right = Flat(s->transform().right());
  glm::vec2 desired = right * s->thrust * (s->data->movementSpeed * 0.5f);
  if (reverse) desired = -desired;
  rb->SetVelocity(LerpV(rb->velocity(), desired, dt));
  rb->SetAngularVelocity(LerpF(rb->angularVelocity(), 0.0f, 5.0f * dt));
  // With the stick centred the ship has been slowed and its spin damped above; returning here
  // keeps the heading, as atan2 of a zero stick would turn it to angle 0.
  if (s->thrust <= 0.0f) return;
  // In reverse the nose is aimed opposite to the stick, so the ship moves where the stick points
  // without turning round.
  const glm::vec2 aim = reverse ? -m : m;
  const float a = std::atan2(aim.y, aim.x);
  const glm::quat goal = glm::angleAxis(a, glm::vec3(0.0f, 0.0f, 1.0f));
  glm::quat from = s->transform().rotation();
  // The shorter way round.
  if (glm::dot(from, goal) < 0.0f) from = -from;
  const float t = std::clamp(dt * s->thrust * (s->data->rotationSpeed / 50.0f), 0.0f, 1.0f);
  // Blending two quaternions part by part leaves one shorter than unit length, so it is normalised
  // before use. At full stick, a rotationSpeed of 100 and a frame of 0.02 s, t is 0.04.
  s->transform().SetRotation(glm::normalize(from + (goal - from) * t));
}

}  // namespace Quillon::AI
