// The orb, missiles, pod, mine and remote charge against a scripted world, and the weapon base
// rules they lean on: pooled weapons end once and go back, borrowed sounds are given back, and
// blasts work on their own copy of the shared query buffer.
#include <gtest/gtest.h>

#include <set>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/ParticleSystem.h"
#include "game/foundation/ObjectPoolManager.h"
#include "game/foundation/PhysicsPool.h"
#include "game/foundation/Poolable.h"
#include "game/voxel/CollisionController.h"
#include "game/weapons/C4.h"
#include "game/weapons/Energy_Orb.h"
#include "game/weapons/Homing_Missile.h"
#include "game/weapons/Mine.h"
#include "game/weapons/MissileCluster.h"

namespace {

using namespace Quillon::Weapons;
using Quillon::Utilities::ObjectPoolManager;
using vctest::TestWorld;

// A ship stand-in on the ship layer whose hits are counted, and which may run a query of its
// own when hit (a ship blowing up looks around for what its blast reaches).
struct CountingHull : Quillon::Damage::ShipHull {
  // Holds one entry per ImpactShip call, so tests can check how often a ship was hit as well as
  // how hard.
  std::vector<float> hits;
  int pulses = 0;
  std::function<void()> onHit;
  void ImpactShip(glm::vec2, float force) override {
    hits.push_back(force);
    // The force is stored before the callback runs, so a query made from inside it already finds
    // this hit counted. The check matters because calling an empty std::function throws.
    if (onHit) onHit();
  }
  void EMPDisableShip() override { ++pulses; }
};

// Every test here drives weapons by calling their handlers directly and reads the result from the
// scripted world's logs. Weapons are given pointers to the WeaponData members below, so a field
// changed there during a test is seen by weapons already built.
struct Projectiles : ::testing::Test {
  engine::Engine engine;
  TestWorld world;
  WeaponController* controller = nullptr;
  ObjectPoolManager* pools = nullptr;
  WeaponData missileData, podData, mineData, c4Data;
  engine::Template missileTmpl, effectTmpl;

  // The random seed is fixed so that runs repeat. The controller, pool manager and collision
  // dispatch must exist before the closing step, because that step starts them and the tests then
  // use them straight away.
  void SetUp() override {
    engine::Random::InitState(11);
    controller = engine::SceneObject::Create("WeaponController")->AddComponent<WeaponController>();
    pools = engine::SceneObject::Create("Pools")->AddComponent<ObjectPoolManager>();
    engine::SceneObject::Create("Collisions")->AddComponent<CollisionController>();
    // The effect does not loop and lasts a tenth of a second, far less than the 1.2 seconds a
    // volley is given in the pool test, so effects from one volley are over before the next
    // begins.
    effectTmpl = {"Effect", [](engine::SceneObject& r) {
                    r.AddComponent<Poolable>()->initialPoolCapacity = 2;
                    auto* ps = r.AddComponent<engine::ParticleSystem>();
                    ps->main.loop = false;
                    ps->main.duration = ps->main.startLifetime = 0.1f;
                  }};
    missileData.Speed = 60.0f;
    missileData.Intensity = 3.0f;
    missileData.ImpactEffect = &effectTmpl;
    missileData.impactedAudio = "hit";
    // The lambda captures the fixture so that each missile it builds points at the shared
    // missileData. The pool starts with 8 missiles, twice the 4 that a pod fires in the volley
    // test.
    missileTmpl = {"PodMissile", [this](engine::SceneObject& r) {
                     r.SetLayer(Layers::Weapon);
                     r.AddComponent<Poolable>()->initialPoolCapacity = 8;
                     auto* m = r.AddComponent<Homing_Missile>();
                     m->data = &missileData;
                     m->timeToWaitForRemoval = 1.0f;
                   }};
    mineData.Radius = 10.0f;
    mineData.Intensity = 40.0f;
    mineData.Force = 5.0f;
    c4Data.Radius = 12.0f;
    c4Data.impactedAudio = "boom";
    engine.Step(0.02f);  // the dispatch and the pools start
  }
  // Makes a ship whose object sits at the centre of its box, so distance to the object and overlap
  // with the collider agree to within `half`. The mine test builds its long hull by hand precisely
  // to break that agreement.
  engine::SceneObject* Ship(const char* name, glm::vec2 at, float half = 1.0f) {
    auto* o = engine::SceneObject::Create(name);
    o->SetLayer(Layers::Ship);
    o->transform().SetPosition(glm::vec3(at, 0));
    world.AddBox(o, at - glm::vec2(half), at + glm::vec2(half));
    o->SetTag("Ship");
    o->AddComponent<CountingHull>();
    return o;
  }
  CountingHull* Hull(engine::SceneObject* o) { return o->GetComponent<CountingHull>(); }
  // Builds a pod without going through the controller. Data, missile template and count are set
  // before OnInitialiseWeapon, and firing is left to the caller. The position reaches the pod only
  // through the hit point, since the object itself is not moved here.
  MissileCluster* Pod(glm::vec2 at, int missiles) {
    auto* o = engine::SceneObject::Create("MissileCluster");
    o->SetLayer(Layers::Weapon);
    auto* pod = o->AddComponent<MissileCluster>();
    pod->data = &podData;
    pod->missile = &missileTmpl;
    pod->missilesToSpawn = missiles;
    RaycastHit hit;
    hit.point = glm::vec3(at, 0);
    pod->OnInitialiseWeapon(hit);
    return pod;
  }
  // Lays and arms the mine in one go. If it lies inside a planet it goes off within this call, so
  // the pointer returned may be to a mine already marked destroyed.
  Mine* LayMine(glm::vec2 at) {
    auto* o = engine::SceneObject::Create("Mine");
    o->SetLayer(Layers::Weapon);
    auto* m = o->AddComponent<Mine>();
    m->data = &mineData;
    RaycastHit hit;
    hit.point = glm::vec3(at, 0);
    m->OnInitialiseWeapon(hit);
    m->OnUseWeapon();
    return m;
  }
  // Pooled missiles stay in the scene switched off, so being active is what tells a flying one
  // from one waiting. The result is a snapshot, which lets callers end missiles while looping over
  // it.
  std::vector<Homing_Missile*> LiveMissiles() {
    std::vector<Homing_Missile*> all, live;
    engine.FindObjectsOfType(all);
    for (Homing_Missile* m : all)
      if (m->sceneObject().activeInHierarchy()) live.push_back(m);
    return live;
  }
  // Matches whole log entries, so Count("hit") counts only "Sound:hit". The log builds up over a
  // test, and one that needs a fresh count must clear world.calls first.
  size_t Count(const std::string& sound) {
    return static_cast<size_t>(std::count(world.calls.begin(), world.calls.end(), "Sound:" + sound));
  }
};

// Steering takes the current turn rate, the facing, the direction to the target and the gain, and
// returns the new turn rate. These are plain function calls, so no scene is needed.
TEST(MissileSteering, TurnsTowardsItsTargetEvenStraightBehindAndTheGainDecaysToTen) {
  const glm::vec2 f(1, 0);
  // Target to the left (counter-clockwise) turns positive, to the right negative.
  EXPECT_GT(SteerAngularVelocity(0, f, {0, 1}, 200), 0.0f);
  EXPECT_LT(SteerAngularVelocity(0, f, {0, -1}, 200), 0.0f);
  // Exactly behind: the cross product vanishes, yet the missile turns, always the same way.
  const float behind = SteerAngularVelocity(0, f, {-1, 0}, 200);
  EXPECT_EQ(behind, 100.0f);
  // The expected values fit half the old rate plus a turn of 100 at this gain: 0 / 2 + 100 = 100,
  // then 100 / 2 + 100 = 150. Feeding the first result back in shows that the turn keeps its sign
  // instead of flipping from frame to frame.
  EXPECT_EQ(SteerAngularVelocity(behind, f, {-1, 0}, 200), 150.0f);
  // Dead ahead or without a direction, it only damps.
  EXPECT_EQ(SteerAngularVelocity(40, f, {1, 0}, 200), 20.0f);
  // A zero direction arises when the target is at the missile's own position. Normalising it would
  // give NaN, so it has to count as no turn at all, leaving only the damping from 40 to 20.
  EXPECT_EQ(SteerAngularVelocity(40, f, {0, 0}, 200), 20.0f);

  // Runs 1200 frames of a sixtieth, 20 seconds in all. Losing 20 a second, the gain needs (200 -
  // 10) / 20 = 9.5 seconds to reach its floor, so the loop also shows that it stays there.
  float gain = 200.0f, previous = gain;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    gain = DecayRotationSpeed(gain, 200.0f, 1.0f / 60.0f);
    ASSERT_LE(gain, previous);
    previous = gain;
  }
  EXPECT_FLOAT_EQ(DecayRotationSpeed(200.0f, 200.0f, 1.0f), 180.0f) << "a tenth of the launch gain a second";
  // Exact equality is meant: the decay has to stop on the floor value itself, not close to it or
  // below it.
  EXPECT_EQ(gain, Homing_Missile::kMinRotationSpeed);
}

// A pod fires six missiles each time, and the distance of the only ship decides how many get it as
// their target. The others must still fly, just without it.
TEST_F(Projectiles, ClusterSplitsItsMissilesByTheRingsThatReachAShip) {
  struct Case {
    float distance;
    int targeted;
  } cases[] = {{30, 4}, {120, 2}, {250, 0}};
  for (const Case& c : cases) {
    engine::SceneObject* ship = Ship("Ship", {c.distance, 0}, 0.5f);
    MissileCluster* pod = Pod({0, 0}, 6);
    pod->OnUseWeapon();
    int targeted = 0, free = 0;
    // The conditional picks one of the two counters and the increment applies to that one, so each
    // live missile is counted once.
    for (Homing_Missile* m : LiveMissiles()) (m->TargetT.get() == ship ? targeted : free)++;
    EXPECT_EQ(targeted, c.targeted) << c.distance;
    EXPECT_EQ(free, 6 - c.targeted) << c.distance;
    EXPECT_EQ(pod->missilesFired, 6);
    for (Homing_Missile* m : LiveMissiles()) {
      EXPECT_EQ(m->weaponFaction, -1);
      // Missiles are ended by hand because six left over from one distance would be counted again
      // in the next.
      m->Destroy();
    }
    // The boxes refer to the ship, so they go before it does. The step then carries out the
    // pending destroys, and the next case starts with an empty field.
    world.boxes.clear();
    engine::Destroy(ship);
    engine.Step(0.02f);
  }
}

TEST_F(Projectiles, AThousandVolleysKeepPoolsAndLiveObjectsFlat) {
  // Half the missiles strike a ship, half run out of flight time; a strike and a time-out in
  // the same frame, or a second contact, must not end a missile twice.
  engine::SceneObject* ship = Ship("Target", {20, 0});
  // Both baselines stay zero until volley 10 fills them in.
  size_t poolSize = 0, objects = 0;
  std::set<uint64_t> seen;  // the missiles' object ids
  for (int volley = 0; volley < 1000; ++volley) {
    Pod({0, 0}, 4)->OnUseWeapon();
    std::vector<Homing_Missile*> live = LiveMissiles();
    ASSERT_EQ(live.size(), 4u);
    // Packs generation and index into one key. An object slot can be reused after a destroy, but
    // with a new generation, so a missile that was destroyed and rebuilt would add a new key and
    // push the set past the pool's 8.
    for (Homing_Missile* m : live) seen.insert((uint64_t{m->sceneObject().id().generation} << 32) | m->sceneObject().id().index);
    // Takes missiles 0 and 2 of the four and ends each three ways in one frame: two contacts and a
    // time-out. Only the first may count, which gives 2 hits a volley, or 2000 over the run.
    for (size_t i = 0; i < live.size(); i += 2) {
      live[i]->OnWeaponCollisionEnter(*ship, {20, 0});
      live[i]->OnWeaponCollisionEnter(*ship, {20, 0});
      live[i]->Destroy();
    }
    // 60 steps of 0.02 are 1.2 seconds, longer than the missiles' removal time of 1.0, so the two
    // that struck nothing end by themselves here.
    for (int f = 0; f < 60; ++f) engine.Step(0.02f);
    ASSERT_TRUE(LiveMissiles().empty()) << "volley " << volley;
    // The baseline is taken after several volleys, once the pools have had time to grow to their
    // working size. The sum runs over every pool, so growth in the effect pool would show up too.
    if (volley == 10) {
      for (auto& [t, p] : pools->pools()) poolSize += p->all().size();
      objects = engine.objectCount();
    }
  }
  size_t after = 0;
  for (auto& [t, p] : pools->pools()) after += p->all().size();
  EXPECT_EQ(after, poolSize);
  // A new pod object is made for each volley, so a flat count also means that spent pods leave the
  // scene.
  EXPECT_EQ(engine.objectCount(), objects);
  EXPECT_LE(seen.size(), 8u) << "the same pooled missiles fly every volley, none is destroyed";
  EXPECT_EQ(Hull(ship)->hits.size(), 2000u) << "each strike hits once";
  // Four missiles over 1000 volleys give 4000 end sounds, whether a missile struck the ship or ran
  // out of time.
  EXPECT_EQ(Count("hit"), 4000u) << "each missile ends once";
}

TEST_F(Projectiles, MineReachesThreeRadiiAndItsBlastNeverHeals) {
  // Radius 10: carve within 10, damage and push within 15, pulse within 30.
  auto* planet = engine::SceneObject::Create("Planet");
  planet->SetLayer(Layers::Voxel);
  // The planet's near face is 9 units from the mine, just inside the carve radius of 10.
  world.AddBox(planet, {-30, -8}, {-9, 8});
  world.chunks.insert(planet);
  // The four ships lie one in each band: 5 and 12 are inside the damage reach of 15, 25 is inside
  // the pulse reach of 30 only, and 40 is outside everything. With boxes of half size 1, none of
  // them straddles a limit.
  engine::SceneObject* near = Ship("Near", {5, 0});
  engine::SceneObject* blast = Ship("Blast", {12, 0});
  engine::SceneObject* pulse = Ship("Pulse", {25, 0});
  engine::SceneObject* far = Ship("Far", {40, 0});
  // A long hull whose object lies 40 units away while its collider reaches into the blast.
  auto* wide = engine::SceneObject::Create("Wide");
  wide->SetLayer(Layers::Ship);
  wide->transform().SetPosition({0, 40, 0});
  // The collider starts 13 units from the mine, so the blast finds it, but falloff goes by the
  // object's position at 40. Without a floor that gives 1 - 40 / 15, about -1.67, and times 40 a
  // damage of about -67, which would add hit points.
  world.AddBox(wide, {-2, 13}, {2, 60});
  auto* wideHull = wide->AddComponent<CountingHull>();
  world.masses[near] = 1.0f;

  Mine* mine = LayMine({0, 0});
  // The contact only sets the mine off; the damage comes from the blast around it. That is why the
  // ship touched is hit once and at falloff strength, not a second time for the touch.
  mine->OnWeaponCollisionEnter(*near, {5, 0});
  mine->OnWeaponCollisionEnter(*near, {5, 0});  // a second contact in the frame does nothing

  ASSERT_EQ(world.impacts.size(), 1u);
  EXPECT_EQ(world.impacts[0].chunk, planet);
  EXPECT_EQ(world.impacts[0].range, 10.0f);
  ASSERT_EQ(Hull(near)->hits.size(), 1u);
  // Damage falls off in a line to zero at 1.5 radii: at 5 units it is 2/3 of 40, about 26.7, and
  // for the ship at 12 units below it is 1/5 of 40, or 8.
  EXPECT_NEAR(Hull(near)->hits[0], (1.0f - 5.0f / 15.0f) * 40.0f, 1e-4f);
  ASSERT_EQ(Hull(blast)->hits.size(), 1u);
  EXPECT_NEAR(Hull(blast)->hits[0], (1.0f - 12.0f / 15.0f) * 40.0f, 1e-4f);
  EXPECT_TRUE(Hull(pulse)->hits.empty());
  ASSERT_EQ(wideHull->hits.size(), 1u);
  EXPECT_EQ(wideHull->hits[0], 0.0f) << "beyond the edge the blast does nothing, it never heals";
  EXPECT_EQ(Hull(near)->pulses + Hull(blast)->pulses + Hull(pulse)->pulses, 3);
  EXPECT_EQ(Hull(far)->pulses, 0);
  EXPECT_TRUE(Hull(far)->hits.empty());
}

TEST_F(Projectiles, ABlastWhoseDamageRunsAnotherQueryStillHitsEachTargetOnce) {
  // The first ship hit blows up and looks around with the shared buffer, as a ship's own
  // explosion does; the mine's pass must go on over its own results.
  engine::SceneObject* a = Ship("A", {3, 0});
  // Both ships are 3 units from the mine, so both must be hit whichever of them the pass comes to
  // first.
  engine::SceneObject* b = Ship("B", {-3, 0});
  engine::SceneObject* bystander = Ship("Bystander", {200, 0});
  // The nested query writes Bystander into the shared buffer while the mine is still working
  // through its targets. Checking for one result proves that the buffer really was overwritten;
  // with an empty query the test would show nothing. ASSERT_EQ works here because the lambda
  // returns void.
  Hull(a)->onHit = [&] {
    auto& buffer = Quillon::Utilities::PhysicsPool::colliders2D;
    const int n = world.OverlapCircle({200, 0}, 5, Layers::DefaultQuery, buffer, nullptr);
    ASSERT_EQ(n, 1);
  };
  // Ending the mine directly sets it off with no contact, so the hits counted below come from the
  // blast alone.
  LayMine({0, 0})->OnExitWeapon();
  EXPECT_EQ(Hull(a)->hits.size(), 1u);
  EXPECT_EQ(Hull(b)->hits.size(), 1u);
  EXPECT_TRUE(Hull(bystander)->hits.empty());
}

// No physics system runs here, so the trigger handlers are called by hand in the order a flight
// would cause them: a ship too early, the planet, the ship again, another weapon, then the border.
TEST_F(Projectiles, OrbGoesLiveInAPlanetCarvesStopsShipsEndsWeaponsAndLeavesAtTheBorder) {
  WeaponData orbData;
  orbData.Radius = 5.0f;
  orbData.Intensity = 0.5f;
  orbData.impactedAudio = "fizz";
  auto* o = engine::SceneObject::Create("Energy_Orb");
  o->SetLayer(Layers::Weapon);
  o->transform().SetPosition({400, 0, 0});  // outside the play area: not live yet
  auto* orb = o->AddComponent<Energy_Orb>();
  orb->data = &orbData;
  // The orb's first step runs before the planet exists, so it cannot go live from lying inside it
  // at the start.
  engine.Step(0.02f);
  auto* planet = engine::SceneObject::Create("Planet");
  planet->SetLayer(Layers::Voxel);
  world.AddBox(planet, {380, -20}, {420, 20});
  world.chunks.insert(planet);
  engine::SceneObject* ship = Ship("Ship", {400, 0});
  auto* border = engine::SceneObject::Create("Border");
  world.AddBox(border, {500, -5}, {505, 5});
  world.borders.insert(border);
  auto* rockObj = engine::SceneObject::Create("Meteor");
  // Despite its name this object carries a Mine. It stands for any other weapon the orb may meet
  // and is never laid or armed.
  auto* other = rockObj->AddComponent<Mine>();
  other->data = &mineData;
  // The lambda is called on the spot with the ship. Its return type is spelled out because it
  // would otherwise return the collider by value, which the reference could not bind to.
  auto& col = [](engine::SceneObject* x) -> engine::Collider2D& { return *x->GetComponent<engine::Collider2D>(); }(ship);

  orb->OnTriggerEnter2D(col);
  EXPECT_TRUE(Hull(ship)->hits.empty()) << "not live until it has crossed in or touched a planet";
  orb->OnTriggerEnter2D(*planet->GetComponent<engine::Collider2D>());
  ASSERT_TRUE(orb->isActive);
  // Entering the planet made the orb live without carving. The two impacts expected below
  // therefore come from these two stay calls, one each.
  orb->OnTriggerStay2D(*planet->GetComponent<engine::Collider2D>());
  orb->OnTriggerStay2D(*planet->GetComponent<engine::Collider2D>());
  EXPECT_EQ(world.impacts.size(), 2u) << "a carve every step it overlaps";
  orb->OnTriggerEnter2D(col);
  EXPECT_EQ(Hull(ship)->hits.size(), 1u);
  EXPECT_EQ(Hull(ship)->pulses, 1);
  // The other objects got their colliders from AddBox. This one is not in the scripted world and
  // needs its own.
  rockObj->AddComponent<engine::BoxCollider2D>();
  orb->OnTriggerEnter2D(*rockObj->GetComponent<engine::Collider2D>());
  EXPECT_TRUE(other->destroyed) << "the orb ends the weapons it meets";
  // The border is met twice to show that a second contact neither ends the orb early nor starts
  // another ending.
  orb->OnTriggerEnter2D(*border->GetComponent<engine::Collider2D>());
  orb->OnTriggerEnter2D(*border->GetComponent<engine::Collider2D>());
  // 90 steps are 1.8 seconds, and the 30 after the next check bring it to 2.4, so the orb has to
  // end somewhere between the two.
  for (int f = 0; f < 90; ++f) engine.Step(0.02f);
  EXPECT_EQ(Count("fizz"), 0u) << "it flies on for a while after meeting the border";
  for (int f = 0; f < 30; ++f) engine.Step(0.02f);
  EXPECT_EQ(Count("fizz"), 1u) << "then ends, once";
}

TEST_F(Projectiles, AWeaponHitAgainBeforeItsDestroyEndsOnceAndAHeldOneAtEveryRelease) {
  // Overrides no more than firing and set-up, so what happens on exit is the base class's own
  // behaviour.
  struct Plain : Weapon {
    void OnInitialiseWeapon(const RaycastHit&) override {}
    void OnUseWeapon() override { isActive = true; }
  };
  WeaponData d;
  d.impactedAudio = "end";
  for (WeaponType type : {WeaponType::DEFAULT, WeaponType::HOLD_TO_FIRE}) {
    auto* w = engine::SceneObject::Create("Plain")->AddComponent<Plain>();
    w->type = type;
    w->data = &d;
    // Clears the log so that the sounds of the previous weapon type do not enter this count.
    world.calls.clear();
    w->OnExitWeapon();
    w->OnExitWeapon();  // a second contact in the same frame
    // A weapon held to fire ends at each release and plays its sound both times. The default type
    // must ignore the second call.
    EXPECT_EQ(Count("end"), type == WeaponType::DEFAULT ? 1u : 2u) << ToString(type);
    // The reference is taken before the step because the step may destroy the weapon, after which
    // the plain pointer must not be used. The default weapon is gone by then, while the held one
    // lives on for its next use.
    const engine::Ref<Weapon> ref(w);
    engine.Step(0.02f);
    EXPECT_EQ(ref.get() == nullptr, type == WeaponType::DEFAULT) << ToString(type);
  }
}

TEST_F(Projectiles, MineLaidInsideAPlanetGoesOffAtOnce) {
  auto* planet = engine::SceneObject::Create("Planet");
  planet->SetLayer(Layers::Voxel);
  world.AddBox(planet, {-50, -50}, {50, 50});
  world.chunks.insert(planet);
  // Density is looked up by object name, so the planet has to be called exactly this for the mine
  // to find itself inside solid ground.
  world.densityByName["Planet"] = 2.0f;
  // No contact is reported and no step runs before the checks, so the blast has to come from
  // arming the mine.
  Mine* mine = LayMine({0, 0});
  EXPECT_TRUE(mine->destroyed);
  EXPECT_FALSE(world.impacts.empty());
}

TEST_F(Projectiles, RemoteChargeTouchedAndDetonatedInOneFrameGoesOffOnce) {
  WeaponTemplate charge;
  charge.tmpl = {"C4", [this](engine::SceneObject& r) {
                   r.SetLayer(Layers::Weapon);
                   auto* c = r.AddComponent<C4>();
                   c->type = WeaponType::REMOTE;
                   c->data = &c4Data;
                 }};
  charge.type = WeaponType::REMOTE;
  charge.data = &c4Data;
  // The template holds a pointer to this data, so the change counts although it comes after the
  // assignment. Two charges have to be out at once below.
  c4Data.MaximumInstances = -1;
  auto* planet = engine::SceneObject::Create("Planet");
  planet->SetLayer(Layers::Voxel);
  world.AddBox(planet, {-5, -5}, {5, 5});
  world.chunks.insert(planet);
  WeaponController::SelectWeapon(&charge);
  RaycastHit hit;
  WeaponController::UseWeapon(hit);
  // Taken before the second charge is laid, since the controller's current weapon changes then.
  // The cast holds because the template always builds a C4.
  auto* first = static_cast<C4*>(controller->_instantiatedWeapon.get());
  // The second charge lies 35 units from the planet's edge, well beyond its radius of 12, so it
  // goes off without carving.
  hit.point = {40, 0, 0};
  WeaponController::UseWeapon(hit);
  ASSERT_EQ(controller->_activeRemoteWeaponsInScene.size(), 2u);

  auto* rock = engine::SceneObject::Create("Rock");
  first->OnWeaponCollisionEnter(*rock, {0, 0});
  first->OnWeaponCollisionEnter(*rock, {0, 0});
  EXPECT_EQ(controller->_activeRemoteWeaponsInScene.size(), 1u) << "a charge that went off is not detonated again";
  // Using a spent charge must do nothing. The remote trigger after it then reaches only the charge
  // still on the list, making two booms in all, one for each.
  first->OnUseWeapon();
  WeaponController::UseRemoteWeapon();
  for (int f = 0; f < 20; ++f) engine.Step(0.02f);
  EXPECT_EQ(Count("boom"), 2u);
  EXPECT_EQ(world.impacts.size(), 1u) << "only the charge on the planet carves";
  EXPECT_TRUE(controller->_activeRemoteWeaponsInScene.empty());
  // The selection outlives this test, while the template is a local, so it is cleared before the
  // template goes away.
  WeaponController::SelectWeapon(nullptr);
}

// --- borrowed sounds ------------------------------------------------------------------------

struct BorrowedSounds : ::testing::Test {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  Quillon::Audio::AudioController* audio = nullptr;
  // 44100 samples on one channel at 44100 a second make a clip of one second.
  std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::FromSamples("hum", std::vector<int16_t>(44100, 100), 1, 44100);
  engine::Template pooledTmpl;
  WeaponData data;

  void SetUp() override {
    // The null device lets the audio system run on machines without sound hardware.
    engine->AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioDevice::OpenNull()));
    audio = engine::SceneObject::Create("Audio")->AddComponent<Quillon::Audio::AudioController>();
    engine::SceneObject::Create("Pools")->AddComponent<ObjectPoolManager>();
    pooledTmpl = {"Bolt", [this](engine::SceneObject& r) {
                    r.AddComponent<Poolable>()->initialPoolCapacity = 1;
                    auto* w = r.AddComponent<Homing_Missile>();
                    w->data = &data;
                  }};
    engine->Step(0.02f);
  }
  // Counts the sources out on loan by their tag, which is set on capture and gone after release.
  // Empty entries are skipped.
  size_t Lent() {
    size_t n = 0;
    for (auto& s : audio->_soundEffectsSources)
      if (s && s->CompareTag("CapturedAudio")) ++n;
    return n;
  }
};

TEST_F(BorrowedSounds, AWeaponThatEndsGivesItsSourceBackRestoredAndItIsLentAgain) {
  // The two rounds cover both ways a weapon leaves: a pooled one is switched off and kept, an
  // instantiated one is destroyed. The source must survive either.
  for (bool pooled : {true, false}) {
    engine::SceneObject* o = pooled ? Poolable::TryGetPoolable(pooledTmpl) : engine::Instantiate(pooledTmpl);
    Weapon* w = o->GetComponent<Weapon>();
    w->capturedAudio = audio->CaptureAudioSource(*o, clip);
    ASSERT_TRUE(w->capturedAudio);
    // Kept apart because the weapon lets go of its own reference when it ends, and in the second
    // round is itself destroyed.
    engine::AudioSource* source = w->capturedAudio.get();
    // Both values are moved off their defaults so that the checks for 1.0 below prove a reset.
    source->volume = 0.2f;
    source->pitch = 1.7f;
    EXPECT_EQ(Lent(), 1u);
    w->OnExitWeapon();
    engine->Step(0.02f);
    ASSERT_NE(engine::Ref<engine::AudioSource>(source).get(), nullptr) << "not destroyed with its borrower";
    EXPECT_FALSE(source->CompareTag("CapturedAudio"));
    EXPECT_EQ(source->transform().parent(), &audio->transform());
    EXPECT_EQ(source->volume, 1.0f);
    EXPECT_EQ(source->pitch, 1.0f);
    EXPECT_FALSE(source->loop);
    EXPECT_EQ(Lent(), 0u) << (pooled ? "pooled" : "destroyed");
    // The next borrower gets that very source.
    auto* next = engine::SceneObject::Create("Next");
    EXPECT_EQ(audio->CaptureAudioSource(*next, clip).get(), source);
    // Handed back so that the second round starts with nothing on loan; otherwise its check for
    // exactly one lent source would find two.
    audio->ReleaseAudioSource(source);
  }
}

TEST_F(BorrowedSounds, SwitchingPooledWeaponsOffNeverRunsTheControllerDry) {
  // OnExitWeapon is never called here, so the source has to come back through the switching off
  // alone. If it did not, each round would leave one more on loan.
  for (int i = 0; i < 200; ++i) {
    engine::SceneObject* o = Poolable::TryGetPoolable(pooledTmpl);
    Weapon* w = o->GetComponent<Weapon>();
    w->capturedAudio = audio->CaptureAudioSource(*o, clip);
    ASSERT_TRUE(w->capturedAudio) << "borrow " << i;
    o->SetActive(false);  // switched off without ending, as a scene reset does
    Poolable::TryPool(o);
    engine->Step(0.02f);
  }
  EXPECT_EQ(Lent(), 0u);
}

}  // namespace
