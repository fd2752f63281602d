// The ships' brains: line of sight, the firing test, bursts, sweeps, evasion, paths, EMP
// drift, piloted flight and how shots end, in a headless engine with physics.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"
#include "engine/nav/NavPath.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/ai/AIManager.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipBrain.h"
#include "game/ai/ShipAssets.h"
#include "game/ai/ShipContent.h"
#include "game/ai/Turret.h"
#include "game/foundation/Layers.h"
#include "game/foundation/ObjectPoolManager.h"
#include "game/foundation/Poolable.h"
#include "game/input/Joystick.h"
#include "game/voxel/VoxelObject.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponTemplate.h"

namespace {

using namespace Quillon::AI;

// A shot that only counts its firings.
class BrainProbeShot : public Quillon::Weapons::Weapon {
 public:
  // Static, so one count covers the instances of the pool; SetUp puts it back to 0, otherwise
  // shots from an earlier test would show up in the next one's expectations.
  static inline int fired = 0;
  void OnInitialiseWeapon(const Quillon::Weapons::RaycastHit&) override {}
  void OnUseWeapon() override {}
  void Fire() override { ++fired; }
};

// The factions hold a pointer to `data`, and a ship dressed from them points at that same object,
// so a test that changes `data` before spawning changes what its ships fly with. The statics the
// tests lean on (shot count, brain counters, piloted ship, stick) outlive the fixture, which is
// why SetUp and TearDown clear them.
struct BrainFixture : ::testing::Test {
  engine::Engine engine;
  AllegianceManager* allegiances = nullptr;
  AIManager* manager = nullptr;
  ShipData data;
  Quillon::Weapons::WeaponData shotData;
  Quillon::Weapons::WeaponTemplate shot;
  Faction own, friendOf, foe, neutral;

  void SetUp() override {
    engine.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    engine::Random::InitState(5);
    engine::SceneObject::Create("Pools")->AddComponent<Quillon::Utilities::ObjectPoolManager>();
    allegiances = engine::SceneObject::Create("Allegiances")->AddComponent<AllegianceManager>();
    ShipContent& content = RegisterShipContent();
    data = content.defaultData;
    data.name = "Brain Ship";
    // One muzzle, 1.5 ahead of the ship's centre. With a single entry the muzzle index wraps from
    // 0 back to 0 after a shot, and an index such as 7 is out of range.
    data.shootPoints = {{1.5f, 0.0f}};
    data.firingRange = 30.0f;
    data.angleBeforeFiring = 20.0f;
    // Three shots 0.1 s apart, then a wait of 1 s from the last of them: if the first shot leaves
    // at 0, the others follow at 0.1, 0.2, 1.2, 1.3 and so on.
    shotData.bursts = 3;
    shotData.burstDelay = 0.1f;
    shotData.FireRate = 1.0f;
    shotData.useTargetTransform = true;
    shot.tmpl.name = "BrainProbeShot";
    shot.data = &shotData;
    // The lambda keeps `this`, so the instances it builds read the fixture's own `shotData`; the
    // template must not be used after the fixture is gone.
    shot.tmpl.build = [this](engine::SceneObject& r) {
      r.AddComponent<Poolable>()->initialPoolCapacity = 2;
      r.AddComponent<BrainProbeShot>()->data = &shotData;
    };
    data.fireObject = &shot;
    // The second value is the faction's id, the number the opinion pairs below and FactionID()
    // speak in. The four factions fly the same ship data, so only opinion tells their ships apart.
    own = {"Own", 0, "", {&data}};
    friendOf = {"Friend", 1, "", {&data}};
    foe = {"Foe", 2, "", {&data}};
    neutral = {"Neutral", 3, "", {&data}};
    const Faction* loaded[] = {&own, &friendOf, &foe, &neutral};
    // Below zero is hostile: 0 and 2 are enemies, 0 and 1 friends. Nothing is listed between 0 and
    // 3; the tests that need a definite value there write factionOpinion[{3, 0}] themselves.
    const StartingOpinion start[] = {{0, 1, 20.0f, "t"}, {0, 2, -20.0f, "t"}, {1, 2, -20.0f, "t"}, {2, 3, -20.0f, "t"}};
    allegiances->Initialise(loaded, start);
    manager = engine::SceneObject::Create("AI")->AddComponent<AIManager>();
    manager->shipObj = &content.ship;
    // The manager gets no heavy ship here; the battleship test takes that template straight from
    // the ship content.
    manager->battleshipObj = nullptr;
    BrainProbeShot::fired = 0;
    ShipBrain::counters = {};
    engine.Step(0.02f);
  }
  void TearDown() override {
    // Both are statics: a piloted ship or a stick left pushed would carry over into the next test.
    Quillon::Weapons::WeaponController::_aiShip.Reset();
    Joystick::MoveAmount = glm::vec2(0.0f);
  }
  // A ship at `at`, nose along +x, whose brain is switched off so the test drives it.
  Ship* Spawn(const Faction* f, glm::vec2 at, bool thinking = false) {
    // Returns null when the pooled object carries no Ship or the ship refuses the faction. The
    // place and heading are set after InitialiseShip, so they are what the test starts from,
    // whatever the pooled instance had before.
    engine::SceneObject* o = Poolable::TryGetPoolable(*manager->shipObj);
    Ship* s = Ship::Get(o);
    if (!s || !s->InitialiseShip(manager, f)) return nullptr;
    s->transform().SetPosition(glm::vec3(at, 0.0f));
    s->transform().SetRight(glm::vec3(1.0f, 0.0f, 0.0f));
    if (ShipBrain* b = Brain(s)) b->SetEnabled(thinking);
    s->enteredScene = true;
    // The ship was moved by its transform alone. Without this sync, a ray or overlap asked for
    // before the next physics step could still find its colliders at the old place.
    engine::Physics2D::SyncTransforms();
    return s;
  }
  // Switches off only the shield's collider and leaves its `shieldActive` flag alone, so queries
  // meet the hull directly.
  static void HideShield(Ship* s) {
    if (Shield* sh = s->shield.get())
      if (auto* c = sh->GetComponent<engine::PolygonCollider2D>()) c->SetEnabled(false);
  }
  static ShipBrain* Brain(Ship* s) { return s ? s->GetComponent<ShipBrain>() : nullptr; }
  // At the default 0.02 s, 50 steps make one second of game time: Steps(40) is 0.8 s and
  // Steps(200) is 4 s.
  void Steps(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine.Step(dt, dt);
  }
};

// Shooter at x = 0, hostile target at x = 20, and the thing in question halfway at x = 10. Opinion
// decides for a ship in the way: one the shooter is hostile to may be hit, so it does not block.
TEST_F(BrainFixture, LineOfSightIsBlockedByFriendsAndPlanetsNotByAHostileThirdShip) {
  struct Case {
    const char* what;
    int between;  // faction index of a ship between, -1 none, -2 a planet chunk
    bool clear;
  } cases[] = {{"nothing between", -1, true},  {"a friendly ship", 1, false}, {"a ship of its own faction", 0, false},
               {"a hostile third ship", 2, true}, {"a neutral ship", 3, false},  {"a planet chunk", -2, false}};
  const Faction* factions[] = {&own, &friendOf, &foe, &neutral};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ship* s = Spawn(&own, {0.0f, 0.0f});
    Ship* target = Spawn(&foe, {20.0f, 0.0f});
    Ship* middle = c.between >= 0 ? Spawn(factions[c.between], {10.0f, 0.0f}) : nullptr;
    engine::SceneObject* chunk = nullptr;
    if (c.between == -2) {
      chunk = engine::SceneObject::Create("Chunk");
      chunk->SetLayer(Layers::Voxel);
      chunk->transform().SetPosition(glm::vec3(10.0f, 0.0f, 0.0f));
      chunk->AddComponent<engine::CircleCollider2D>()->SetRadius(2.0f);
      chunk->AddComponent<VoxelObject>();
    }
    // Shields off: this asks about hulls and chunks in the way.
    for (Ship* x : {s, target, middle})
      if (x) HideShield(x);
    engine::Physics2D::SyncTransforms();
    // With the brain off no sweep picks a target, so the test hands it over.
    s->targetDetectedInSensor = &target->sceneObject();
    EXPECT_EQ(Brain(s)->HasDirectLineOfSight(), c.clear);
    for (Ship* x : {s, target, middle})
      if (x) x->DestroyObject();
    if (chunk) engine::Destroy(chunk);
    // A step between cases, before the next one puts its ships in the same places.
    Steps(1);
  }
}

TEST_F(BrainFixture, ATargetExactlyAtRangeAndAngleMayBeFiredAtAndNoTargetClearsBothFlags) {
  Ship* s = Spawn(&own, {0.0f, 0.0f});
  HideShield(s);
  const float a = glm::radians(data.angleBeforeFiring);
  // Range 30 at 20 degrees off the nose gives about (28.2, 10.3), which is 30 away and 20 degrees
  // off at once. Both limits are inclusive, and rounding in the sine and cosine must not push the
  // target over either.
  Ship* target = Spawn(&foe, {data.firingRange * std::cos(a), data.firingRange * std::sin(a)});
  HideShield(target);
  engine::Physics2D::SyncTransforms();
  ShipBrain* b = Brain(s);
  s->targetDetectedInSensor = &target->sceneObject();
  EXPECT_TRUE(b->IsTargetWithinFiringRange());
  EXPECT_TRUE(b->CheckAngleBeforeFiring());
  // One call sets both flags: `shouldShoot` and `hasDirectLineOfSightToTarget`.
  b->CheckCanShoot();
  EXPECT_TRUE(s->shouldShoot);
  EXPECT_TRUE(s->hasDirectLineOfSightToTarget);
  // Past the angle or the range, no shot.
  target->transform().SetPosition(glm::vec3(30.0f * std::cos(a * 1.05f), 30.0f * std::sin(a * 1.05f), 0.0f));
  // 20 degrees times 1.05 is 21 at an unchanged distance of 30, so it is the angle alone that
  // fails.
  EXPECT_FALSE(b->CheckAngleBeforeFiring());
  // Dead ahead at 30.01, so here the range alone fails.
  target->transform().SetPosition(glm::vec3(30.01f, 0.0f, 0.0f));
  EXPECT_FALSE(b->IsTargetWithinFiringRange());
  s->targetDetectedInSensor.Reset();
  // With the target gone both flags must fall back to false; they were left true by the call
  // above, so a brain that merely returned early would keep shooting.
  b->CheckCanShoot();
  EXPECT_FALSE(s->shouldShoot);
  EXPECT_FALSE(s->hasDirectLineOfSightToTarget);
}

TEST_F(BrainFixture, BurstsOfThreeATenthApartThenTheFireRate) {
  Ship* s = Spawn(&own, {0.0f, 0.0f});
  ShipBrain* b = Brain(s);
  std::vector<float> times;
  const float start = engine::Time::time();
  // FireWeapon is polled once a frame and does its own timing: it returns true only in the frames
  // a shot leaves. The tolerance of 0.011 below is one 0.01 s frame plus rounding.
  for (int i = 0; i < 200; ++i) {  // 2 s in 0.01 s frames
    if (b->FireWeapon()) times.push_back(engine::Time::time() - start);
    engine.Step(0.01f, 0.01f);
  }
  ASSERT_GE(times.size(), 4u);
  EXPECT_NEAR(times[1] - times[0], 0.1f, 0.011f);
  EXPECT_NEAR(times[2] - times[1], 0.1f, 0.011f);
  // The fourth shot opens the next burst. Its gap is the fire rate by itself, 1.0 s, and the burst
  // delay is not added to it.
  EXPECT_NEAR(times[3] - times[2], shotData.FireRate, 0.011f);
  EXPECT_EQ(BrainProbeShot::fired, static_cast<int>(times.size()));
  EXPECT_EQ(s->shootPoint, 0) << "one muzzle wraps to itself";
}

TEST_F(BrainFixture, ABadShotTakesNothingFromThePool) {
  Ship* s = Spawn(&own, {0.0f, 0.0f});
  ShipBrain* b = Brain(s);
  // A shoot point past the muzzles, then a ship data without a weapon: logged, refused, and
  // nothing taken out of a pool.
  s->shootPoint = 7;
  // The only muzzle has index 0, so 7 is refused. This is the first of the 31 refusals counted
  // below.
  EXPECT_FALSE(b->FireWeapon());
  ShipData noWeapon = data;
  // The pointer is cleared and the name matches no weapon, so neither way of finding the shot can
  // succeed.
  noWeapon.fireObject = nullptr;
  noWeapon.fireObjectName = "NoSuchShot";
  s->data = &noWeapon;
  for (int i = 0; i < 30; ++i) {
    EXPECT_FALSE(b->FireWeapon());
    Steps(1);
  }
  EXPECT_EQ(BrainProbeShot::fired, 0);
  // 1 refusal for the muzzle index plus 30 from the loop. The refusal is counted on each call,
  // with no fire rate thinning them out.
  EXPECT_EQ(ShipBrain::counters.shotsRefused, 31u);
  EXPECT_EQ(Quillon::Weapons::Weapon::RegisteredCount(), 0u) << "no instance was taken";
  // No muzzles at all: no shot and no message.
  ShipData noMuzzles = data;
  noMuzzles.shootPoints.clear();
  s->data = &noMuzzles;
  EXPECT_FALSE(b->FireWeapon());
  // Having no muzzles is an ordinary state and not an error: FireWeapon returns false and the
  // count stays at 31.
  EXPECT_EQ(ShipBrain::counters.shotsRefused, 31u);
}

TEST_F(BrainFixture, ShotsRidingOnAShipEndWhenItGoesBackToItsPool) {
  Ship* s = Spawn(&own, {0.0f, 0.0f});
  ASSERT_TRUE(Brain(s)->FireWeapon());
  std::vector<Quillon::Weapons::Weapon*> live;
  // The shot is looked for among the ship's children, which is where it rides after firing. That
  // is what makes the ship's return to its pool a danger to it.
  s->sceneObject().GetComponentsInChildren(live, false);
  ASSERT_EQ(live.size(), 1u);
  // A Ref rather than a plain pointer, so the check after the step can tell whether the shot still
  // exists. It has to: it is ended and unhooked from the ship, not destroyed along with it.
  engine::Ref<Quillon::Weapons::Weapon> w = live[0];
  s->DestroyShip();
  Steps(1);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->hasEnded());
  EXPECT_NE(w->transform().parent(), &s->transform()) << "not taken into the ship's pool";
}

TEST_F(BrainFixture, TheOnlyHostileIsDroppedAtASweepAndPickedAgainTwoSecondsLater) {
  Ship* s = Spawn(&own, {0.0f, 0.0f});
  // Time left before the ship breaks off. At 0 it counts as retreating, which the end of this test
  // uses.
  s->disengageTimeLeft = 5.0f;  // not retreating
  Ship* foeShip = Spawn(&foe, {30.0f, 0.0f});
  Spawn(&friendOf, {-20.0f, 0.0f});
  Ship* zero = Spawn(&neutral, {0.0f, 30.0f});
  // The neutral ship is exactly as far away as the foe, 30 units, so distance cannot settle the
  // choice; only the opinion can.
  AllegianceManager::factionOpinion[{3, 0}] = 0.0f;  // exactly 0 is not hostile
  engine::Physics2D::SyncTransforms();
  ShipBrain* b = Brain(s);
  EXPECT_TRUE(b->SensorPing());
  EXPECT_EQ(s->targetDetectedInSensor.get(), &foeShip->sceneObject());
  // Despite its name the field holds a time ahead of now, the moment the next sweep is due.
  EXPECT_FLOAT_EQ(s->lastSensorPing, engine::Time::time() + ShipBrain::kSweepPeriod);
  // The current target is left out of the search. With a single hostile in reach nothing remains,
  // so the target is cleared and the sweep reports false.
  EXPECT_FALSE(b->SensorPing()) << "a sweep looks for a different target";
  EXPECT_FALSE(s->targetDetectedInSensor);
  // Now there is no target to leave out, so the same ship is found again. No time passes between
  // these calls: SensorPing sweeps whenever it is called, and waiting for the period is its
  // caller's job.
  EXPECT_TRUE(b->SensorPing());
  EXPECT_EQ(s->targetDetectedInSensor.get(), &foeShip->sceneObject());
  // Retreating: true without a sweep, the target kept.
  s->disengageTimeLeft = 0.0f;
  EXPECT_TRUE(b->Look());
  (void)zero;
}

TEST_F(BrainFixture, TheEvadeDecisionAndThePathTestIgnoreTheShipItself) {
  Ship* s = Spawn(&own, {0.0f, 0.0f});
  ShipBrain* b = Brain(s);
  // The mask takes in ships and shields, so a probe starting at the ship also meets its own hull
  // and shield. Those hits have to be discounted or the ship would dodge itself forever.
  const uint32_t mask = Layers::Mask(Layers::Ship) | Layers::Mask(Layers::Shield) | Layers::Mask(Layers::Obstacle);
  // 15 units straight ahead, so the friend spawned below at x = 10 lies in the way of both checks.
  s->heading = glm::vec2(15.0f, 0.0f);
  EXPECT_FALSE(b->CheckAvoidObstaclesColliders(mask)) << "alone in open space";
  EXPECT_TRUE(b->IsPathClear());
  Ship* ahead = Spawn(&friendOf, {10.0f, 0.0f});
  engine::Physics2D::SyncTransforms();
  EXPECT_TRUE(b->CheckAvoidObstaclesColliders(mask));
  EXPECT_FALSE(b->IsPathClear());
  // The probes count on meeting the ship itself, and discount it.
  for (int i = 0; i < 400; ++i) b->Evade(mask);
  // No engine step runs between the Evade calls, so the obstacle stays put and the amounts pile
  // up. The limits below must hold however long that lasts: twice the movement speed for backing
  // off, 200 either way for the sideways push.
  EXPECT_GT(s->reverseAmount, 0.0f);
  EXPECT_LE(s->reverseAmount, 2.0f * data.movementSpeed);
  EXPECT_GE(s->evasionAmount, -200.0f);
  EXPECT_LE(s->evasionAmount, 200.0f);
  ahead->DestroyObject();
  Steps(1);
  for (int i = 0; i < 2000; ++i) b->Evade(mask);
  // Exactly 0, not merely small: the easing has to stop at zero and not creep towards it or swing
  // past.
  EXPECT_EQ(s->reverseAmount, 0.0f) << "relaxed once nothing is ahead";
  EXPECT_EQ(s->evasionAmount, 0.0f);
}

// A shield knocked down keeps `shieldActive` with its collider off: the probes must count the
// hits of their own ship as met, not assume two, or a planet dead ahead reads as clear.
TEST_F(BrainFixture, TheAvoidanceProbesSeeARockAheadWhateverTheShieldsState) {
  const uint32_t mask = Layers::Mask(Layers::Ship) | Layers::Mask(Layers::Shield) | Layers::Mask(Layers::Obstacle);
  engine::SceneObject* rock = engine::SceneObject::Create("Rock");
  rock->SetLayer(Layers::Obstacle);
  // Centre at 8 and radius 2, so the rock's near side is 6 units in front of the nose-on ship.
  rock->transform().SetPosition(glm::vec3(8.0f, 0.0f, 0.0f));
  rock->AddComponent<engine::CircleCollider2D>()->SetRadius(2.0f);
  struct Case {
    const char* what;
    bool shieldActive;
    bool colliderOn;
  };
  // The middle case is the awkward one: the flag says the shield is up, yet a probe meets only the
  // hull. Subtracting a fixed two own hits would there swallow the rock's hit as well.
  const Case cases[] = {{"shield up", true, true}, {"shield knocked down", true, false}, {"shield off", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ship* s = Spawn(&own, {0.0f, 0.0f});
    Shield* sh = s->shield.get();
    ASSERT_NE(sh, nullptr);
    sh->shieldActive = c.shieldActive;
    sh->GetComponent<engine::PolygonCollider2D>()->SetEnabled(c.colliderOn);
    engine::Physics2D::SyncTransforms();
    // Starts from 0, so any backing off seen below comes from the single Evade call.
    s->reverseAmount = 0.0f;
    Brain(s)->Evade(mask);
    EXPECT_GT(s->reverseAmount, 0.0f) << "the rock ahead makes it back off";
    s->DestroyObject();
    Steps(1);
  }
}

TEST_F(BrainFixture, AnEmptyOrFailedPathIsNoPathAndTheOldOneStays) {
  Ship* s = Spawn(&own, {0.0f, 0.0f});
  ShipBrain* b = Brain(s);
  engine::NavPath empty;
  // Complete but without waypoints: the status alone does not make a path usable, and indexing its
  // first waypoint would run past the end.
  empty.status = engine::PathStatus::Complete;
  b->OnPathComplete(empty);
  EXPECT_FALSE(b->hasPath());
  b->NavigatePath();  // nothing indexed
  engine::NavPath good;
  good.status = engine::PathStatus::Complete;
  good.waypoints = {{0.0f, 0.0f}, {40.0f, 0.0f}};
  b->OnPathComplete(good);
  EXPECT_TRUE(b->hasPath());
  engine::NavPath failed;
  failed.status = engine::PathStatus::NoPath;
  // A failed request leaves the previous path in force, so the ship keeps flying the last good
  // route.
  b->OnPathComplete(failed);
  EXPECT_TRUE(b->hasPath());
  s->currentWaypoint = 0;
  // The ship already sits on waypoint 0 at the origin, so one call moves on to waypoint 1. That
  // one is 40 units off, hence the end is not reached.
  b->NavigatePath();
  EXPECT_EQ(s->currentWaypoint, 1);
  EXPECT_FALSE(s->reachedEndOfPath);
}

// A path is asked for again when the way ahead is blocked, the destination moved beyond a cell
// or the path ran out short of it; never again while a request is in flight, and never on a
// fresh path to a destination that stayed put.
TEST_F(BrainFixture, APathIsAskedForAgainOnlyWhenItWentStale) {
  engine::NavSystemConfig nav;
  // Without the worker, paths are worked out as the engine steps, so the two steps after StartPath
  // are enough on any machine.
  nav.useWorker = false;
  // 64 cells of 2 units from -64 reach to +64 on both axes. A cell is thus 2 units: the nudge to
  // (41.5, 0.5) moves the destination about 1.6 and is ignored, the one to (40, 6) moves it 6 and
  // is not.
  nav.grid = {{-64.0f, -64.0f}, 2.0f, 64, 64};
  engine.AddSystem(std::make_unique<engine::NavSystem>(nav));
  struct Case {
    const char* what;
    glm::vec2 newTarget;
    bool blockAhead;
    bool runOut;
    uint64_t expected;
  };
  const Case cases[] = {
      {"fresh path, same destination", {40.0f, 0.0f}, false, false, 0},
      {"destination nudged within a cell", {41.5f, 0.5f}, false, false, 0},
      {"destination moved beyond a cell", {40.0f, 6.0f}, false, false, 1},
      {"the way ahead blocked", {40.0f, 0.0f}, true, false, 1},
      {"the path ran out short of the destination", {40.0f, 0.0f}, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ship* s = Spawn(&own, {0.0f, 0.0f});
    ShipBrain* b = Brain(s);
    s->target = {40.0f, 0.0f};
    b->StartPath();
    Steps(2);
    ASSERT_TRUE(b->hasPath());
    engine::SceneObject* rock = nullptr;
    if (c.blockAhead) {
      rock = engine::SceneObject::Create("Rock");
      rock->SetLayer(Layers::Obstacle);
      // Covers x from 5 to 7 on the straight line to (40, 0). It is placed after the path was
      // delivered, so the path still runs through it.
      rock->transform().SetPosition(glm::vec3(6.0f, 0.0f, 0.0f));
      rock->AddComponent<engine::CircleCollider2D>()->SetRadius(1.0f);
      engine::Physics2D::SyncTransforms();
      b->NavigatePath();  // heads for the next waypoint, through the rock
    }
    if (c.runOut) {
      engine::NavPath shortPath;
      shortPath.status = engine::PathStatus::Complete;
      // Ends at x = 4, 36 units short of the target, so reaching its end is not arriving.
      shortPath.waypoints = {{0.0f, 0.0f}, {4.0f, 0.0f}};
      b->OnPathComplete(shortPath);
      b->NavigatePath();
      ASSERT_TRUE(s->reachedEndOfPath);
    }
    s->target = c.newTarget;
    Steps(40);  // beyond the repath rate and the blocked check's half of it
    // Clears the request made by StartPath, so only what the two calls below ask for is counted.
    ShipBrain::counters = {};
    b->NavigatePath();
    // No step runs in between, so nothing can be delivered yet. A stale path must therefore count
    // 1 request here, not 2.
    b->NavigatePath();  // the one request is still in flight
    EXPECT_EQ(ShipBrain::counters.pathRequests, c.expected);
    if (rock) engine::Destroy(rock);
    s->DestroyObject();
    Steps(2);
  }
}

TEST_F(BrainFixture, AnEmpDisabledShipSpinsWhileItSlowsAStoppedOneSettlesTenTimesFaster) {
  // Both brains are on, as it is the brain that damps the drift. The ships are 40 units apart so
  // they do not touch.
  Ship* spun = Spawn(&own, {0.0f, 0.0f}, true);
  Ship* stuck = Spawn(&own, {0.0f, 40.0f}, true);
  for (Ship* x : {spun, stuck}) x->rb->SetVelocity({10.0f, 0.0f});
  spun->EMPDisableShip();
  // Disabled without an EMP: the ship should come to rest, spin included, instead of tumbling.
  stuck->isEnabled = false;
  stuck->rb->SetAngularVelocity(30.0f);
  // 0.2 s in all. From a speed of 10 the EMP ship must keep more than 6, while the other drops
  // below 2 and its spin from 30 to below 6.
  Steps(10);
  EXPECT_FLOAT_EQ(spun->rb->angularVelocity(), ShipBrain::kEmpSpin);
  EXPECT_GT(glm::length(spun->rb->velocity()), 6.0f);
  EXPECT_LT(glm::length(stuck->rb->velocity()), 2.0f);
  EXPECT_LT(std::fabs(stuck->rb->angularVelocity()), 6.0f);
}

TEST_F(BrainFixture, APilotedShipReversesOnAShortStickBackAndTurnsOnAFullOne) {
  Ship* s = Spawn(&own, {0.0f, 0.0f}, true);
  // Naming the ship here makes it the piloted one. It takes notice during a step, which is why a
  // step comes before the controlsOverriden check and the direct call to OverridenMove.
  Quillon::Weapons::WeaponController::_aiShip = &s->sceneObject();
  ShipBrain* b = Brain(s);
  struct Case {
    float length;
    bool reverses;
  } cases[] = {{1.0f, true}, {1.9f, true}, {2.0f, false}};
  for (const Case& c : cases) {
    // The case before may have turned the ship and set it moving, so heading and speed are put
    // back first.
    s->transform().SetRight(glm::vec3(1.0f, 0.0f, 0.0f));
    s->rb->SetVelocity({0.0f, 0.0f});
    Joystick::MoveAmount = glm::vec2(-c.length, 0.0f);
    Steps(1);
    ASSERT_TRUE(s->controlsOverriden);
    b->OverridenMove();
    EXPECT_EQ(b->IsThrustReverse(), c.length <= 1.9f);
    EXPECT_EQ(s->rb->velocity().x < 0.0f, c.reverses) << "stick length " << c.length;
  }
  Quillon::Weapons::WeaponController::_aiShip.Reset();
  Steps(1);
  EXPECT_FALSE(s->controlsOverriden);
}

TEST_F(BrainFixture, TwoShipsOfHostileFactionsFindAndShootEachOther) {
  Ship* a = Spawn(&own, {-12.0f, 0.0f}, true);
  Ship* c = Spawn(&foe, {12.0f, 0.0f}, true);
  c->transform().SetRight(glm::vec3(-1.0f, 0.0f, 0.0f));
    // 4 s. The ships start 24 apart and nose to nose, inside the firing range of 30 and the firing
    // angle, so finding each other is all that stands before the first shot.
    Steps(200);
  EXPECT_GT(BrainProbeShot::fired, 0);
  // Close in, each breaks off after its short disengage time; chasing or retreating, never lost.
  EXPECT_TRUE(a->currentState == "Chase" || a->currentState == "Retreat") << a->currentState;
}

// --- turrets ---------------------------------------------------------------------------------------

// A turret with three muzzles on a child of `s`, activated, that may reach 40 units.
Turret* MountTurret(Ship* s, const engine::Template* shot) {
  engine::SceneObject* mount = engine::SceneObject::Create("Turret");
  mount->transform().SetParent(&s->transform(), false);
  Turret* t = mount->AddComponent<Turret>();
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject* m = engine::SceneObject::Create("Muzzle");
    m->transform().SetParent(&mount->transform(), false);
    // The muzzles sit at y = -1, 0 and 1, one unit in front of the mount.
    m->transform().SetLocalPosition(glm::vec3(1.0f, -1.0f + static_cast<float>(i), 0.0f));
    t->shootPoints.push_back(m);
  }
  t->shootObj = shot;
  t->TurretActivated = true;
  t->scanRadius = 40.0f;
  // The turret's own pause, added to the weapon's FireRate after a full round of muzzles;
  // `secondaryFireRate` is the shorter gap from one muzzle to the next.
  t->fireRate = 0.5f;
  t->secondaryFireRate = 0.1f;
  t->turretTargetLayers = Layers::Mask(Layers::Ship) | Layers::Mask(Layers::Obstacle);
  return t;
}

TEST_F(BrainFixture, ATurretFiresItsMuzzlesInTurnThenWaitsTheRateAndItsOwnPause) {
  Ship* s = Spawn(&own, {0.0f, 0.0f});
  Ship* enemy = Spawn(&foe, {20.0f, 0.0f});
  Turret* t = MountTurret(s, &shot.tmpl);
  t->SetEnabled(false);  // the test pulls the trigger
  t->target = &enemy->sceneObject();
  std::vector<float> times;
  std::vector<int> muzzles;
  const float start = engine::Time::time();
  for (int i = 0; i < 250; ++i) {
    // Read before firing, because a successful shot moves the index on to the next muzzle.
    const int muzzle = t->shootPoint;
    if (t->FireWeapon()) {
      times.push_back(engine::Time::time() - start);
      muzzles.push_back(muzzle);
    }
    engine.Step(0.01f, 0.01f);
  }
  ASSERT_GE(times.size(), 4u);
  EXPECT_EQ(muzzles[0], 0);
  EXPECT_EQ(muzzles[1], 1);
  EXPECT_EQ(muzzles[2], 2);
  EXPECT_EQ(muzzles[3], 0);
  EXPECT_NEAR(times[1] - times[0], 0.1f, 0.011f);
  EXPECT_NEAR(times[2] - times[1], 0.1f, 0.011f);
  // 1.0 s of the weapon plus 0.5 s of the turret makes 1.5 s, where a ship's own gun waits only
  // the 1.0. The 250 frames last 2.5 s, enough to see the second round begin.
  EXPECT_NEAR(times[3] - times[2], shotData.FireRate + t->fireRate, 0.011f);
  // Beyond its reach, no shot.
  enemy->transform().SetPosition(glm::vec3(41.0f, 0.0f, 0.0f));
  // Both timers are set far in the past so no cooldown can be the cause: the refusal must come
  // from the distance, 41 against a reach of 40.
  t->lastFired = t->lastFiredSecondary = -1000.0f;
  EXPECT_FALSE(t->FireWeapon());
}

TEST_F(BrainFixture, ATurretPicksOnlyHostilesByOpinionAndShipsOnlyWhenToldTo) {
  Ship* s = Spawn(&own, {0.0f, 0.0f});
  Turret* t = MountTurret(s, &shot.tmpl);
  Spawn(&own, {10.0f, 0.0f});       // same faction
  Spawn(&friendOf, {-10.0f, 0.0f});  // liked
  Ship* zero = Spawn(&neutral, {0.0f, 12.0f});
  AllegianceManager::factionOpinion[{3, 0}] = 0.0f;
  engine::SceneObject* rock = engine::SceneObject::Create("Rock");
  rock->SetLayer(Layers::Obstacle);
  rock->transform().SetPosition(glm::vec3(0.0f, -15.0f, 0.0f));
  rock->AddComponent<engine::CircleCollider2D>()->SetRadius(1.0f);
  engine::Physics2D::SyncTransforms();
  t->onlyAttackShips = true;
  t->ScanForTarget();
  EXPECT_FALSE(t->target) << "opinion exactly 0 is not hostile; nothing else is a ship to attack";
  t->onlyAttackShips = false;
  t->ScanForTarget();
  EXPECT_EQ(t->target.get(), rock) << "the fallback";
  // Any value below zero is enough. The scan also gives up the rock it already holds in favour of
  // the hostile ship.
  AllegianceManager::factionOpinion[{3, 0}] = -0.5f;
  t->ScanForTarget();
  EXPECT_EQ(t->target.get(), &zero->sceneObject());
  EXPECT_EQ(t->FactionID(), 0);
  // On an object without an Allegiance among its parents: faction -1.
  engine::SceneObject* loose = engine::SceneObject::Create("Loose");
  EXPECT_EQ(loose->AddComponent<Turret>()->FactionID(), -1);
}

// The heavy ship's template mounts the guns its data lists: each picks the hostile ship by
// opinion over a nearer friend, turns to it and fires; slots the data leaves empty stay off.
TEST_F(BrainFixture, ASpawnedBattleshipsTurretsPickAHostileByOpinionAndFire) {
  // The flag marks the primary turret. Two mounts are listed, so of the ship's fixed set of turret
  // slots just two become active.
  data.turrets.mounts = {{{3.0f, 0.0f}, true}, {{-3.0f, 0.0f}, false}};
  data.turrets.muzzles = {{1.0f, 0.3f}, {1.0f, -0.3f}};
  data.turrets.fireObject = &shot;
  data.turrets.scanRadius = 40.0f;
  data.turrets.activationTime = 0.1f;
  engine::SceneObject* o = Poolable::TryGetPoolable(RegisterShipContent().battleship);
  Ship* heavy = Ship::Get(o);
  ASSERT_NE(heavy, nullptr);
  // Dressed from this test's data rather than the shipped heavy ship's.
  heavy->useDefaultData = false;
  ASSERT_TRUE(heavy->InitialiseShip(manager, &own));
  ASSERT_EQ(heavy->data, &data);
  heavy->isBattleship = true;
  heavy->transform().SetPosition(glm::vec3(0.0f));
  // The hull's brain is off, as are those of the ships spawned below, so the shots counted here
  // can only come from the turrets.
  Brain(heavy)->SetEnabled(false);
  ASSERT_EQ(heavy->turrets.size(), ShipTurrets::kMountSlots);
  int mounted = 0;
  for (auto& t : heavy->turrets) mounted += t->sceneObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(mounted, 2);
  Turret* primary = heavy->turrets[0].get();
  EXPECT_TRUE(primary->primaryTurret);
  EXPECT_FALSE(heavy->turrets[1]->primaryTurret);
  ASSERT_EQ(primary->shootPoints.size(), 2u);
  EXPECT_EQ(glm::vec2(primary->shootPoints[1]->transform().localPosition()), glm::vec2(1.0f, -0.3f));

  Ship* liked = Spawn(&friendOf, {12.0f, 0.0f});
  // 0.8 s, well past the activation time of 0.1, so the turrets hold fire because of opinion and
  // not because they are still waking up.
  Steps(40);
  EXPECT_FALSE(primary->target) << "a friend is no target";
  EXPECT_EQ(BrainProbeShot::fired, 0);
  // 25 units away against the friend's 12, and within the scan radius of 40: choosing by distance
  // would pick the wrong ship.
  Ship* enemy = Spawn(&foe, {0.0f, 25.0f});
  Steps(60);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(heavy->turrets[i]->target.get(), &enemy->sceneObject()) << "turret " << i;
  EXPECT_GT(BrainProbeShot::fired, 0);
  // Turned towards it (up the y axis) from the hull's heading.
  EXPECT_GT(primary->transform().right().y, 0.9f);
  EXPECT_NE(liked, nullptr);
}

TEST_F(BrainFixture, ThePlayersPrimaryTurretFiresAlongItsFacingWithoutATarget) {
  Ship* s = Spawn(&own, {0.0f, 0.0f});
  Spawn(&foe, {20.0f, 0.0f});
  Turret* t = MountTurret(s, &shot.tmpl);
  t->primaryTurret = true;
  // Starts about 57 degrees off its rest position, so the last check can see it swing back below
  // half of that within 0.6 s.
  t->transform().SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0.0f, 0.0f, 1.0f)));
  Quillon::Weapons::WeaponController::_aiShip = &s->sceneObject();
  Quillon::Weapons::WeaponController::_joystickIsDown = true;
  Steps(30);
  // TearDown does not touch this static, so the test releases the trigger itself.
  Quillon::Weapons::WeaponController::_joystickIsDown = false;
  // The hostile ship at 20 units is within the reach of 40, yet the piloted ship's primary turret
  // does not take it as a target: the shots follow the facing.
  EXPECT_FALSE(t->target);
  EXPECT_GT(BrainProbeShot::fired, 0);
  EXPECT_LT(std::fabs(glm::angle(t->transform().localRotation())), 0.5f) << "turning back to rest";
}

}  // namespace
