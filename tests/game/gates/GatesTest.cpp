// Gates: exits, damage and destruction, the opening wave and gate spawns under the cap, ships
// jumping and leaving, worms, weapons and obstacles going in.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/ai/AIManager.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipContent.h"
#include "game/audio/AudioController.h"
#include "game/foundation/Layers.h"
#include "game/foundation/ObjectPoolManager.h"
#include "game/foundation/Poolable.h"
#include "game/gates/BrokenGate.h"
#include "game/gates/Gate.h"
#include "game/gates/GateContent.h"
#include "game/gates/GateManager.h"
#include "game/gates/GatewayAction.h"
#include "game/gates/Teleportable.h"
#include "game/weapons/Spaceworm.h"
#include "game/weapons/SpacewormBody.h"
#include "game/weapons/Weapon.h"

namespace {

using namespace Quillon::Gates;
using Quillon::AI::AIManager;
using Quillon::AI::Faction;
using Quillon::AI::Ship;

// Smallest concrete weapon: both overrides are empty, so it adds no behaviour of its own when a
// gate test pools it and sends it in.
struct GateTestWeapon : Quillon::Weapons::Weapon {
  void OnInitialiseWeapon(const Quillon::Weapons::RaycastHit&) override {}
  void OnUseWeapon() override {}
};

// Shared scene for the gate tests. SetUp creates pools, factions and the AI manager in that order;
// each test then adds gates with Gates() and moves time on with Run(). The factions and ship data
// are members because their addresses are handed to the manager and its settings, and locals would
// dangle once SetUp returned.
struct GateFixture : ::testing::Test {
  engine::Engine engine;
  AIManager* manager = nullptr;
  Quillon::AI::ShipData data;
  Faction player, fleet;
  // Number of "warp_in" sound requests since a test last set it to 0. It counts requests, not
  // sounds played.
  int warpIns = 0;

  void SetUp() override {
    engine.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    // A fixed seed makes everything drawn from engine::Random repeat from run to run, which the
    // tests on shares, sizes and waiting times lean on.
    engine::Random::InitState(11);
    engine::SceneObject::Create("Pools")->AddComponent<Quillon::Utilities::ObjectPoolManager>();
    auto* allegiances = engine::SceneObject::Create("Allegiances")->AddComponent<AllegianceManager>();
    Quillon::AI::ShipContent& content = Quillon::AI::RegisterShipContent();
    data = content.defaultData;
    player = {"Player", 0, "", {}};
    fleet = {"Fleet", 1, "", {&data}};
    const Faction* loaded[] = {&player, &fleet};
    allegiances->Initialise(loaded, {});
    manager = engine::SceneObject::Create("AI")->AddComponent<AIManager>();
    manager->shipObj = &content.ship;
    manager->battleshipObj = &content.battleship;
    manager->battleshipFaction = &fleet;
    manager->spawnSettings = {{&fleet, {0, 100}}};
    // The event is static and outlives the fixture. Passing this as the owner lets TearDown remove
    // the handler; left in place, the lambda would write to warpIns in a fixture that no longer
    // exists.
    Quillon::Audio::AudioController::onSoundRequestedE.Add(
        [this](std::string_view name, glm::vec3, float) { warpIns += name == "warp_in"; }, this);
    engine.Step(0.02f);
  }
  void TearDown() override { Quillon::Audio::AudioController::onSoundRequestedE.RemoveOwner(this); }

  // Works on its own copy of the setup and overwrites any gates in it with the given ones. A fresh
  // Scenario object is made per call and nothing earlier is removed, so a second call leaves two
  // managers in the scene unless the test destroys the first.
  GateManager* Gates(const std::vector<glm::vec3>& at, GateSetup setup = {}) {
    setup.gates = at;
    engine::SceneObject* root = engine::SceneObject::Create("Scenario");
    return BuildGates(*root, setup)->GetComponent<GateManager>();
  }
  // Takes a ship from the pool, places it and only then initialises it for the fleet. The result
  // is null when InitialiseShip refuses, so a caller has to allow for that before using it.
  Ship* Spawn(glm::vec2 at) {
    Ship* s = Ship::Get(Poolable::TryGetPoolable(*manager->shipObj));
    s->transform().SetPosition(glm::vec3(at, 0.0f));
    if (!s->InitialiseShip(manager, &fleet)) return nullptr;
    return s;
  }
  // Steps until the summed time reaches the wanted length, so it can run over by part of a step:
  // Run(0.04f) with the default dt makes one step of 0.05 s.
  void Run(float seconds, float dt = 0.05f) {
    for (float t = 0.0f; t < seconds; t += dt) engine.Step(dt);
  }
};

// Draws 4000 exits from one gate of three and expects the other two to share them, then repeats
// the question with a lone gate.
TEST_F(GateFixture, ExitIsEveryOtherGateInTurnAndNoneWithOneGate) {
  GateManager* m = Gates({{-60, 0, 0}, {60, 0, 180}, {0, 80, 270}});
  ASSERT_EQ(m->gates.size(), 3u);
  Gate* first = m->gates[0].get();
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < 4000; ++i) {
    Gate* exit = m->GetRandomExitGate(first);
    ASSERT_NE(exit, nullptr);
    ASSERT_NE(exit, first);
    for (int k = 0; k < 3; ++k) counts[k] += exit == m->gates[static_cast<size_t>(k)].get();
  }
  // A fair split of 4000 draws has a standard deviation of about 0.008 in the share, so 0.03
  // leaves nearly four of them as slack while still catching a real bias.
  EXPECT_NEAR(counts[1] / 4000.0, 0.5, 0.03);
  EXPECT_NEAR(counts[2] / 4000.0, 0.5, 0.03);

  // The three-gate scenario is still alive here, so the static gateManager has to have moved on to
  // the later manager by itself.
  GateManager* single = Gates({{0, 0, 0}});
  EXPECT_EQ(single->GetRandomExitGate(single->gates[0].get()), nullptr);
  EXPECT_EQ(GateManager::gateManager.get(), single) << "the newest manager is the scene's";
}

// A gate starts with 100 health: the first hit leaves 100 - 60 = 40, the second 40 - 60 = -20, and
// falling below 0 is what breaks it here.
TEST_F(GateFixture, TwoHitsOfSixtyBreakAGateOnceAndThePushReachesTenUnits) {
  GateManager* m = Gates({{0, 0, 0}, {100, 0, 0}});
  Gate* gate = m->gates[0].get();
  // Gravity is off, so a velocity seen later comes from the push and not from falling.
  auto ball = [](const char* name, glm::vec2 at) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->transform().SetPosition(glm::vec3(at, 0.0f));
    auto* rb = o->AddComponent<engine::Rigidbody2D>();
    rb->SetGravityScale(0.0f);
    o->AddComponent<engine::CircleCollider2D>()->SetRadius(0.2f);
    return engine::Ref<engine::Rigidbody2D>(rb);
  };
  // The balls lie on either side of the 10 unit reach. With a radius of 0.2 the near one ends at
  // 9.7 and the far one begins at 10.3, so the outcome is the same whether the reach is measured
  // to a centre or to an edge.
  engine::Ref<engine::Rigidbody2D> near = ball("Near", {9.5f, 0}), far = ball("Far", {10.5f, 0});
  engine.Step(0.02f);
  // LiveCount belongs to the class and not to this gate, so the remains are counted against a
  // value taken beforehand.
  const size_t before = BrokenGate::LiveCount();
  gate->DamageObject(60.0f);
  EXPECT_FALSE(gate->destroyCalled());
  EXPECT_FLOAT_EQ(gate->Health, 40.0f);
  gate->DamageObject(60.0f);
  ASSERT_TRUE(gate->destroyCalled());
  EXPECT_EQ(m->gates.size(), 1u) << "nobody chooses a gate that is going";
  // No step has run since the breaking hit, so the gate object can still be called. Both another
  // hit and a direct Destroy must leave health, push count and remains as they were.
  gate->DamageObject(60.0f);
  gate->Destroy();
  EXPECT_FLOAT_EQ(gate->Health, -20.0f) << "a third hit in the same frame does nothing";
  EXPECT_EQ(gate->bodiesPushed, 1) << "only the body inside the 10 units is pushed";
  EXPECT_EQ(BrokenGate::LiveCount(), before + 1) << "one set of remains";
  engine.Step(0.02f);
  EXPECT_GT(near->velocity().x, 0.0f) << "pushed away from the gate";
  EXPECT_EQ(far->velocity(), glm::vec2(0.0f));
  BrokenGate::DestroyGates();
  engine.Step(0.02f);
  EXPECT_EQ(BrokenGate::LiveCount(), 0u);
}

// Each of the twelve rounds builds a scenario, looks at its opening wave after one frame and
// clears it away again.
TEST_F(GateFixture, OpeningWaveIsThreeToFiveQuietUncountedShips) {
  std::vector<int> sizes;
  for (int round = 0; round < 12; ++round) {
    warpIns = 0;
    GateManager* m = Gates({{-80, 0, 0}, {80, 0, 180}});
    engine.Step(0.02f);  // the first frame
    sizes.push_back(m->openingWave);
    EXPECT_GE(m->openingWave, 3);
    EXPECT_LE(m->openingWave, 5);
    EXPECT_EQ(warpIns, 0) << "the opening wave comes in quietly";
    EXPECT_TRUE(Ship::playWarpInSoundEffect) << "the sound is back on for what follows";
    // Opening ships stay out of both the count and the list, so they use up none of the room that
    // the cap leaves for gate spawns.
    EXPECT_EQ(AIManager::shipsCurrentlyOnScene, 0);
    EXPECT_TRUE(manager->sceneShips.empty());
    // Manager and ships both have to go before the next round, or the next round's sounds, counts
    // and ships could come from this one.
    engine::Destroy(&m->sceneObject());
    Ship::DestroyShips();
    engine.Step(0.02f);
  }
  // Both ends of the range must turn up. If the three sizes are equally likely, twelve rounds miss
  // a given one with a chance of (2/3)^12, about 0.8%, and the fixed seed keeps the outcome the
  // same on every run.
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), 3), sizes.end());
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), 5), sizes.end());
}

// Times the gate spawns over 150 s, then sets the cap to the present number of ships to see them
// stop and start again.
TEST_F(GateFixture, GateSpawnsComeFiveToFifteenSecondsApartAndStopAtTheCap) {
  GateManager* m = Gates({{-80, 0, 0}, {80, 0, 180}});
  engine.Step(0.02f);
  std::vector<float> at;
  int last = 0;
  warpIns = 0;
  for (float t = 0.0f; t < 150.0f; t += 0.05f) {
    engine.Step(0.05f);
    // A spawn is noticed at the end of the 0.05 s step it falls in, so each recorded time can be
    // late by up to one step. The 0.06 s allowance in the checks below covers that.
    if (m->gateSpawns != last) {
      last = m->gateSpawns;
      at.push_back(engine::Time::time());
    }
  }
  // Even with the longest waits, spawns near 1, 16, 31 and so on up to 136 s make ten within 150
  // s, so nine is a bound with room to spare.
  ASSERT_GE(at.size(), 9u);
  // The time is engine time, not time since the manager began: two earlier steps of 0.02 s and the
  // 0.05 s step size both fit inside the extra 0.2 s.
  EXPECT_LE(at[0], 1.2f) << "the first can come a second after the manager";
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(at[i] - at[i - 1], 5.0f - 0.06f);
    EXPECT_LE(at[i] - at[i - 1], 15.0f + 0.06f);
  }
  EXPECT_EQ(AIManager::shipsCurrentlyOnScene, m->gateSpawns);
  EXPECT_EQ(warpIns, m->gateSpawns) << "ships out of gates warp in audibly";
  for (const auto& s : manager->sceneShips) EXPECT_TRUE(s->spawnedFromGate) << "each knows its gate";

  // At the cap nothing more comes until one leaves.
  GateManager::shipsAllowedOnScene = AIManager::shipsCurrentlyOnScene;
  const int capped = m->gateSpawns;
  // This is more than twice the longest wait of 15 s, so a spawn that ignored the cap would have
  // shown up by now.
  Run(40.0f);
  EXPECT_EQ(m->gateSpawns, capped);
  Ship* leaving = manager->sceneShips.front().get();
  leaving->RecoverShip();
  leaving->RecoverShip();
  EXPECT_EQ(AIManager::shipsCurrentlyOnScene, capped - 1) << "a ship uncounts once";
  // Long enough for one full wait of up to 15 s. Only one place is free, so the cap closes again
  // after a single ship and the total rises by exactly one.
  Run(16.0f);
  EXPECT_EQ(m->gateSpawns, capped + 1);
  // The cap is static and would stay lowered for later tests in the same process.
  GateManager::shipsAllowedOnScene = GateManager::kShipsAllowedOnScene;
}

TEST_F(GateFixture, TheBattleshipComesOnceWhenItsTimerIsUpOrStartsAtItsPlace) {
  GateSetup timed;
  timed.battleship = true;
  // The timer falls between 2 and 3 s. The first look comes at the low end of that range and the
  // second, ten seconds later, is well past the high end.
  timed.battleshipTimer = {2.0f, 3.0f};
  GateManager* m = Gates({{-80, 0, 0}, {80, 0, 180}}, timed);
  // With both ends equal the range holds a single value, so the spawn rate no longer varies
  // between runs of the timer.
  m->shipSpawnRate = {1.0f, 1.0f};
  Run(2.0f);
  for (const auto& s : manager->sceneShips) EXPECT_FALSE(s && s->isBattleship) << "not before its timer";
  Run(10.0f);
  int battleships = 0, gone = 0;
  // An entry reads as empty once its ship is destroyed. Finding none shows that the battleship
  // tally below has not missed one that came and went.
  for (const auto& s : manager->sceneShips) gone += !s;
  EXPECT_EQ(gone, 0);
  for (const auto& s : manager->sceneShips) battleships += s && s->isBattleship;
  EXPECT_EQ(battleships, 1);
  EXPECT_EQ(manager->battleshipsSpawned, 1);

  // The timed manager and its ships are cleared first, otherwise its battleship would be counted
  // along with the placed one.
  engine::Destroy(&m->sceneObject());
  Ship::DestroyShips();
  engine.Step(0.02f);
  GateSetup start;
  start.battleship = true;
  start.battleshipStart = {{40, 40, 0}};
  m = Gates({{-80, 0, 0}, {80, 0, 180}}, start);
  m->shipSpawnRate = {1.0f, 1.0f};
  // Looked at at once: ships fly off on their own soon after.
  Run(0.04f);
  // The search goes through the dictionary because a placed battleship is not entered in
  // sceneShips, as the last loop of this test requires. Checking activeInHierarchy passes over
  // ships that are switched off, such as those waiting in a pool.
  battleships = 0;
  for (const auto& [id, s] : Ship::GetDictionary())
    if (s && s->sceneObject().activeInHierarchy() && s->isBattleship) {
      ++battleships;
      EXPECT_LT(glm::distance(glm::vec2(s->transform().position()), glm::vec2(40, 40)), 1.0f)
          << "placed at its start, not through a gate";
    }
  EXPECT_EQ(battleships, 1);
  // Gives the gates 20 s in which a second battleship could come out.
  Run(20.0f);
  battleships = 0;
  for (const auto& [id, s] : Ship::GetDictionary())
    battleships += s && s->sceneObject().activeInHierarchy() && s->isBattleship;
  EXPECT_EQ(battleships, 1);
  for (const auto& s : manager->sceneShips) EXPECT_FALSE(s && s->isBattleship) << "no gate battleship ever";
}

// Enter is called by hand with the ship's own collider, so each crossing happens at a moment the
// test chooses and not when the ship happens to fly into the gate.
TEST_F(GateFixture, ShipsJumpToAnotherGateAndLeaveAtAnyGateEvenTheOnlyOne) {
  GateManager* m = Gates({{-80, 0, 0}, {80, 0, 90}});
  Gate* a = m->gates[0].get();
  Gate* b = m->gates[1].get();
  Ship* s = Spawn({-80, 0});
  ASSERT_NE(s, nullptr);
  auto* hull = s->polygonCollider2D();
  // Travelled tells only that the gate took this for a traveller, not that it moved: the position
  // in the next check is unchanged.
  EXPECT_EQ(a->Enter(*hull), Gate::Entry::Travelled);
  EXPECT_EQ(glm::vec2(s->transform().position()), glm::vec2(-80, 0)) << "in its first 2 s it passes";
  Run(2.1f);
  // The jump takes effect inside the call. No step runs before the next check, and the ship lands
  // exactly on the exit gate although it may have drifted during the 2.1 s before.
  a->Enter(*hull);
  EXPECT_EQ(glm::vec2(s->transform().position()), glm::vec2(80, 0));
  EXPECT_TRUE(s->teleported);
  // objectTravel holds a point in engine time, not a length of time, so an arrival is showing for
  // as long as it lies ahead of the clock.
  EXPECT_GT(b->objectTravel, engine::Time::time()) << "the exit gate shows the arrival";
  b->Enter(*hull);
  EXPECT_EQ(glm::vec2(s->transform().position()), glm::vec2(80, 0)) << "no second jump within 2 s";
  Run(2.1f);
  EXPECT_FALSE(s->teleported);

  // With a single gate a ship that is not leaving has nowhere to go; a leaving one is gone.
  engine::Destroy(&b->sceneObject());
  engine.Step(0.02f);
  // The step has to come first so that b is gone by the time the list of gates is set up again.
  m->ConfigureGates();
  ASSERT_EQ(m->gates.size(), 1u);
  // Counted in by hand, so that recovery at the gate has something to take out again.
  AIManager::CountShipOnScene(*s);
  s->transform().SetPosition(glm::vec3(-80, 0, 0));
  a->Enter(*hull);
  EXPECT_TRUE(s->sceneObject().activeInHierarchy());
  EXPECT_EQ(glm::vec2(s->transform().position()), glm::vec2(-80, 0));
  s->exitScene = true;
  // Reset so that a warp-in sound made by the leaving ship would show up.
  warpIns = 0;
  a->Enter(*hull);
  EXPECT_FALSE(s->sceneObject().activeInHierarchy()) << "recovered at the only gate";
  EXPECT_EQ(AIManager::shipsCurrentlyOnScene, 0);
  EXPECT_EQ(warpIns, 0);
  EXPECT_FALSE(s->dead()) << "left, not destroyed";
}

TEST_F(GateFixture, PooledWeaponsGoBackToTheirPoolAndObstaclesVanish) {
  GateManager* m = Gates({{0, 0, 0}, {90, 0, 0}});
  Gate* gate = m->gates[0].get();
  // Static, so the template outlives the test body and still exists while the fixture and its
  // pools are taken down.
  static const engine::Template shot{"GateTestShot", [](engine::SceneObject& r) {
                                       r.SetLayer(Layers::Weapon);
                                       r.AddComponent<Poolable>()->initialPoolCapacity = 2;
                                       r.AddComponent<GateTestWeapon>();
                                       r.AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
                                     }};
  engine::SceneObject* o = Poolable::TryGetPoolable(shot);
  ASSERT_NE(o, nullptr);
  // A Ref reads as empty after its object is destroyed. That lets the checks below tell a weapon
  // that was switched off from one that is gone, which a raw pointer could not do.
  engine::Ref<engine::SceneObject> kept = o;
  EXPECT_EQ(gate->Enter(*o->GetComponent<engine::CircleCollider2D>()), Gate::Entry::Weapon);
  engine.Step(0.02f);
  ASSERT_TRUE(kept) << "a pooled weapon is not destroyed";
  EXPECT_FALSE(kept->activeSelf()) << "it waits in its pool";
  EXPECT_EQ(Poolable::TryGetPoolable(shot), kept.get()) << "and is handed out again";

  engine::SceneObject* rock = engine::SceneObject::Create("Rock");
  rock->SetLayer(Layers::Obstacle);
  engine::Ref<engine::SceneObject> rockRef = rock;
  EXPECT_EQ(gate->Enter(*rock->AddComponent<engine::CircleCollider2D>()), Gate::Entry::Obstacle);
  // The hole gets a tag but no layer of its own, so it goes in as neither a weapon nor an
  // obstacle.
  engine::SceneObject* hole = engine::SceneObject::Create("Hole");
  hole->SetTag("Blackhole");
  EXPECT_EQ(gate->Enter(*hole->AddComponent<engine::CircleCollider2D>()), Gate::Entry::Ignored);
  engine.Step(0.02f);
  EXPECT_FALSE(rockRef);
}

TEST_F(GateFixture, OnlyAPieceOfALivingWormTakesItsHeadThrough) {
  GateManager* m = Gates({{0, 0, 0}, {90, 0, 0}});
  Gate* gate = m->gates[0].get();
  engine::SceneObject* headObject = engine::SceneObject::Create("Worm");
  auto* head = headObject->AddComponent<Quillon::Weapons::Spaceworm>();
  // All three pieces are spawned for the same head, so merely knowing a head does not make a piece
  // part of the worm.
  auto piece = [&](const char* name) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
    auto* p = o->AddComponent<Quillon::Weapons::SpacewormBody>();
    p->OnSpawn(*head);
    return p;
  };
  Quillon::Weapons::SpacewormBody* attached = piece("Attached");
  Quillon::Weapons::SpacewormBody* loose = piece("Loose");
  Quillon::Weapons::SpacewormBody* behind = piece("Behind");
  // Being in this list is what makes a piece attached. The loose one is left out on purpose,
  // though its OnSpawn call was the same.
  head->snakeBodyObjs = {attached, behind};
  engine::Ref<engine::SceneObject> looseRef = &loose->sceneObject();

  EXPECT_EQ(gate->Enter(*loose->GetComponent<engine::CircleCollider2D>()), Gate::Entry::WormPieceSwallowed);
  EXPECT_TRUE(headObject->activeSelf()) << "a loose piece does not pull a head that never came near";
  engine.Step(0.02f);
  EXPECT_FALSE(looseRef);

  // One attached piece is enough to take the head in at once, with no step between. The piece
  // behind is not switched through with it but is given this gate as the one to make for.
  EXPECT_EQ(gate->Enter(*attached->GetComponent<engine::CircleCollider2D>()), Gate::Entry::Worm);
  EXPECT_FALSE(attached->sceneObject().activeSelf());
  EXPECT_FALSE(headObject->activeSelf()) << "the head has gone through while a piece is still out";
  EXPECT_EQ(behind->gateToEnter.get(), &gate->sceneObject()) << "the rest crawl after it";

  // Once the head has gone for good, its last piece is loose.
  head->destroyed = true;
  // The earlier attached piece gave Worm. With the head marked destroyed, a piece from the same
  // list is swallowed by itself.
  EXPECT_EQ(gate->Enter(*behind->GetComponent<engine::CircleCollider2D>()), Gate::Entry::WormPieceSwallowed);
}

TEST_F(GateFixture, TeleportableJumpsOnlyWhenAllowedAndNotTwiceInTwoSeconds) {
  GateManager* m = Gates({{0, 0, 0}, {90, 0, 0}});
  engine::SceneObject* o = engine::SceneObject::Create("Body");
  o->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0.0f);
  auto* t = o->AddComponent<Teleportable>();
  engine::SceneObject* exit = &m->gates[1]->sceneObject();
  EXPECT_EQ(t->SetNewGateLocation(exit), Quillon::Travel::GateOutcome::Passed) << "off until something allows it";
  // The switch is static and covers every Teleportable, so the test turns it off again at the end;
  // a later test could otherwise start with jumps allowed.
  Teleportable::SetTeleportStatus(true);
  EXPECT_EQ(t->SetNewGateLocation(exit), Quillon::Travel::GateOutcome::Jumped);
  EXPECT_EQ(glm::vec2(o->transform().position()), glm::vec2(90, 0));
  // No time has passed since the jump, so the 2 s wait turns this one down.
  EXPECT_EQ(t->SetNewGateLocation(&m->gates[0]->sceneObject()), Quillon::Travel::GateOutcome::Passed);
  Run(2.1f);
  // The wait is over, so it is the missing exit that stops this one. A refused attempt starts no
  // new wait: the next call jumps without a step in between.
  EXPECT_EQ(t->SetNewGateLocation(nullptr), Quillon::Travel::GateOutcome::Passed);
  EXPECT_EQ(t->SetNewGateLocation(&m->gates[0]->sceneObject()), Quillon::Travel::GateOutcome::Jumped);
  Teleportable::SetTeleportStatus(false);
}

}  // namespace

namespace {

// Follows one ship from choosing a gate, through its approach and commitment, to what it does
// under fire and when gates run out.
TEST_F(GateFixture, GatewayHeadsForTheApproachPointThenCommitsAndPicksAnotherGate) {
  GateManager* m = Gates({{-80, 0, 0}, {80, 0, 180}});
  Gate* a = m->gates[0].get();
  Gate* b = m->gates[1].get();
  Ship* s = Spawn({0, 30});
  s->spawnedFromGate = &a->sceneObject();
  for (int i = 0; i < 50; ++i) {
    // The reset forces a fresh choice each time round. A pick that took either gate at random
    // would avoid the ship's own for all fifty rounds with a chance of only 1 in 2^50.
    s->targetGate.Reset();
    GoToGateway(*s);
    ASSERT_EQ(s->targetGate.get(), &b->sceneObject()) << "never back into the gate it came out of";
  }
  const glm::vec2 approach(b->wayPointBeforeEnteringGate->transform().position());
  EXPECT_EQ(s->target, approach) << "first the point in front of the gate";
  EXPECT_FALSE(s->exitScene);
  // 4.4 units to the side of the approach point is just inside the 4.5 limit, so the next call
  // switches the target from that point to the gate itself.
  s->transform().SetPosition(glm::vec3(approach + glm::vec2(0.0f, 4.4f), 0.0f));
  GoToGateway(*s);
  EXPECT_TRUE(s->exitScene) << "committed within 4.5 units";
  EXPECT_EQ(s->target, glm::vec2(80, 0));
  Run(15.1f);
  EXPECT_FALSE(s->exitScene) << "not through within 15 s: it tries again";

  // Shot at, it makes for the nearest gate; the earlier keeps a tie.
  s->hasBeenShotAt = true;
  // From here a is 30 units away and b is 130. Being shot at overrides the rule above: a is the
  // gate the ship came out of, and it is chosen all the same.
  s->transform().SetPosition(glm::vec3(-50, 0, 0));
  GatewayAct(*s);
  EXPECT_EQ(s->targetGate.get(), &a->sceneObject());
  // Both gates are now sqrt(80² + 10²), about 80.6 units away, so only their order in the list can
  // decide.
  s->transform().SetPosition(glm::vec3(0, 10, 0));
  EXPECT_EQ(GetNearestGate(s->transform().position()), a);

  // With only its own gate left it still picks that one.
  m->ForgetGate(b);
  s->hasBeenShotAt = false;
  s->targetGate.Reset();
  GoToGateway(*s);
  EXPECT_EQ(s->targetGate.get(), &a->sceneObject());
  m->ForgetGate(a);
  s->hasBeenShotAt = true;
  GatewayAct(*s);
  EXPECT_FALSE(s->isEnabled) << "shot at with no gate at all, its AI stops";
}

}  // namespace

#include "game/ai/IndicatorMath.h"

namespace {

TEST(IndicatorMath, RelationsArrowsAndPanelWords) {
  using namespace Quillon::AI;
  EXPECT_EQ(CheckOpinion(50.0f), Relation::Neutral);
  EXPECT_EQ(CheckOpinion(50.1f), Relation::Ally);
  EXPECT_EQ(CheckOpinion(-0.1f), Relation::Enemy);
  EXPECT_EQ(CheckOpinion(0.0f), Relation::Neutral);
  EXPECT_EQ(CheckOpinion(100.0f), Relation::Ally) << "the piloted ship's own faction";

  // Half of a 1280 by 720 screen. Arrow offsets are measured from this centre and stop at 0.9 of
  // the half size: 576 across and 324 up.
  const glm::vec2 c(640, 360);
  const EdgeArrow up = PlaceEdgeArrow(c + glm::vec2(0, 5000), c, false);
  EXPECT_NEAR(up.offset.x, 0.0f, 1e-3f);
  EXPECT_NEAR(up.offset.y, 0.9f * 360.0f, 1e-3f);
  const EdgeArrow right = PlaceEdgeArrow(c + glm::vec2(5000, 0), c, false);
  EXPECT_NEAR(right.offset.x, 0.9f * 640.0f, 1e-3f);
  EXPECT_NEAR(right.offset.y, 0.0f, 1e-3f);
  // Going out at 45 degrees, the line meets the 324 limit in height long before the 576 limit in
  // width, so both offsets end at 324.
  const EdgeArrow corner = PlaceEdgeArrow(c + glm::vec2(3000, 3000), c, false);
  EXPECT_NEAR(corner.offset.y, 0.9f * 360.0f, 1e-2f) << "a diagonal meets the nearer rim";
  EXPECT_NEAR(corner.offset.x, 0.9f * 360.0f, 1e-2f);
  // Mirroring turns (-640, -5000) into (640, 5000). That is straight above the centre, so the
  // arrow points up although the input lay below.
  const EdgeArrow behind = PlaceEdgeArrow(glm::vec2(-640, -5000), c, true);
  EXPECT_GT(behind.offset.y, 0.0f) << "behind the camera it is mirrored through the origin";
  // With the target on the centre there is no direction to follow, and dividing by its zero length
  // would give NaN.
  const EdgeArrow centre = PlaceEdgeArrow(c, c, false);
  EXPECT_FALSE(std::isnan(centre.offset.x) || std::isnan(centre.angle));

  // The panel's words do not share their limits with CheckOpinion: -0.5 is an Enemy there but
  // Neutral here, and exactly 50 is Neutral there but Friendly here.
  EXPECT_STREQ(OpinionWord(-0.5f), "Neutral") << "cut to 0 first";
  EXPECT_STREQ(OpinionWord(-1.0f), "Hostile");
  EXPECT_STREQ(OpinionWord(49.9f), "Neutral");
  EXPECT_STREQ(OpinionWord(50.0f), "Friendly");
  EXPECT_STREQ(OpinionWord(std::nanf("")), "Neutral");
  // The fraction is cut off towards zero; rounding down would give -13.
  EXPECT_EQ(OpinionNumber(-12.7f), "-12");
}

}  // namespace

#include "engine/ui/RectTransform.h"
#include "game/flow/UIPopulateAlliances.h"

namespace {

TEST(AlliancePanel, FillsOnTheFirstFrameWithFactionsAndSaysTheirWords) {
  engine::Engine engine;
  // The faction list is static, so factions loaded by an earlier test could otherwise fill the
  // panel in the first frame.
  AllegianceManager::allFactions.clear();
  engine::SceneObject* o = engine::SceneObject::Create("AlliancePanel");
  o->AddComponent<engine::ui::RectTransform>();
  auto* panel = o->AddComponent<Quillon::UI::UIPopulateAlliances>();
  engine.Step(0.02f);
  EXPECT_FALSE(panel->built()) << "nothing to list yet";
  auto* allegiances = engine::SceneObject::Create("Allegiances")->AddComponent<AllegianceManager>();
  Faction player{"Player", 0, "", {}}, a{"A", 1, "", {}}, b{"B", 2, "", {}}, c{"C", 3, "", {}};
  const Faction* loaded[] = {&player, &a, &b, &c};
  allegiances->Initialise(loaded, {});
  // The key is the id of the faction holding the opinion, then the id of the one it is about; 0 is
  // the player.
  AllegianceManager::factionOpinion[{1, 0}] = -0.5f;
  AllegianceManager::factionOpinion[{2, 0}] = 49.9f;
  AllegianceManager::factionOpinion[{3, 0}] = 50.0f;
  engine.Step(0.02f);
  ASSERT_TRUE(panel->built()) << "made once factions exist, not left empty for ever";
  // The player's own faction has a row too. It comes first and says "Faction" where the others
  // have a word for their opinion.
  ASSERT_EQ(panel->rowCount(), 4u);
  EXPECT_EQ(panel->StateText(0), "Faction");
  EXPECT_EQ(panel->StateText(1), "Neutral");
  EXPECT_EQ(panel->StateText(2), "Neutral");
  EXPECT_EQ(panel->StateText(3), "Friendly");
  AllegianceManager::factionOpinion[{3, 0}] = -3.0f;
  engine.Step(0.02f);
  EXPECT_EQ(panel->StateText(3), "Hostile") << "rows follow the opinions";
}

}  // namespace
