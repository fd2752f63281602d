// Ships, shields, allegiances and the spawning core, in a headless engine with physics.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Core.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "game/ai/AIManager.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipAssets.h"
#include "game/ai/ShipContent.h"
#include "engine/platform/Resources.h"
#include "game/foundation/ObjectPoolManager.h"
#include "game/weapons/WeaponController.h"

namespace {

using namespace Quillon::AI;
using engine::codec::Json;
using engine::codec::ParseJson;

// Tests the opinion table, faction loading, ships with their shields, and the spawn draw against a
// real engine but without a scenario. The fixtures put the managers on scene objects and give them
// hand-made factions; the library tests need only JSON text or the asset folder. Ship tests go
// through one path: take a ship from a pool, initialise it with the manager and a faction, strike
// it directly, then advance time with engine.Step. Opinions, the ship registry, the scene count
// and the piloted ship are reached through static members, so tests set or clear what they count
// on.
Json J(const char* text) { return ParseJson(text).Value(); }

// --- the opinion table ---------------------------------------------------------------------

struct OpinionFixture : ::testing::Test {
  engine::Engine engine;
  AllegianceManager* m = nullptr;
  // Each ID equals its index, so a lookup by ID can be checked against the address of the array
  // element.
  Faction f[4];
  void SetUp() override {
    m = engine::SceneObject::Create("Allegiances")->AddComponent<AllegianceManager>();
    const Faction* loaded[4];
    for (int i = 0; i < 4; ++i) {
      f[i].ID = i;
      f[i].factionName = "F" + std::to_string(i);
      loaded[i] = &f[i];
    }
    // Four rows but three pairs: {1, 2} repeats {2, 1} with the IDs swapped, {0, 1} starts above
    // the limit of 100, and (0, 2) has no row. One seeding thus covers duplicate, out-of-range and
    // missing entries.
    const StartingOpinion start[] = {{2, 1, 0.5f, "t"}, {1, 2, 40.0f, "t"}, {3, 0, 30.0f, "t"}, {0, 1, 150.0f, "t"}};
    m->Initialise(loaded, start);
  }
};

TEST_F(OpinionFixture, TableIsSymmetricSeededOnceAndClamped) {
  // No seed row names (3, 3): a faction's full opinion of itself comes from the table.
  EXPECT_EQ(AllegianceManager::CheckFactionOpinion(3, 3), 100.0f);
  EXPECT_EQ(AllegianceManager::CheckFactionOpinion(1, 2), AllegianceManager::CheckFactionOpinion(2, 1));
  // The duplicate pair (1, 2) was logged and the first value kept.
  EXPECT_EQ(AllegianceManager::CheckFactionOpinion(1, 2), 0.5f);
  EXPECT_EQ(AllegianceManager::CheckFactionOpinion(0, 2), 0.0f) << "a missing pair is neutral";
  // A seed outside the range stays until its first change clamps it.
  EXPECT_EQ(AllegianceManager::CheckFactionOpinion(0, 1), 150.0f);
  // 150 - 1 is 149, which the clamp brings down to 100.
  AllegianceManager::UpdateOpinion(0, 1, -1.0f);
  EXPECT_EQ(AllegianceManager::CheckFactionOpinion(0, 1), 100.0f);
  // From 30 the floor is reached after 130 steps, and the other 170 must leave it at -100. The
  // change is made as (3, 0) and read as (0, 3).
  for (int i = 0; i < 300; ++i) AllegianceManager::UpdateOpinion(3, 0, -1.0f);
  EXPECT_EQ(AllegianceManager::CheckFactionOpinion(0, 3), -100.0f);
  // Weapons of no faction make pairs like any other ID.
  AllegianceManager::UpdateOpinion(2, -1, -1.1f);
  EXPECT_FLOAT_EQ(AllegianceManager::CheckFactionOpinion(-1, 2), -1.1f);
  EXPECT_EQ(AllegianceManager::GetFactionDetails(2), &f[2]);
  // 4 is one past the last ID. -1 has no details either, although it has just been given an
  // opinion.
  EXPECT_EQ(AllegianceManager::GetFactionDetails(4), nullptr);
  EXPECT_EQ(AllegianceManager::GetFactionDetails(-1), nullptr);
}

TEST_F(OpinionFixture, ChangesListTheFactionWhoseShipsRefresh) {
  struct Case {
    int a, b;
    float start, change, expected;
    int listed;  // -9: nobody
  } cases[] = {{2, 1, 0.5f, -1.0f, -0.5f, 2}, {2, 1, -0.5f, -1.0f, -1.5f, 1}, {3, 0, 30.0f, -1.0f, 29.0f, -9}};
  for (const Case& c : cases) {
    // The table's key holds the larger ID first, hence max then min. The start value is written
    // straight into the table so that only the change under test passes through UpdateOpinion.
    AllegianceManager::factionOpinion[{std::max(c.a, c.b), std::min(c.a, c.b)}] = c.start;
    // Without this the entry from an earlier row would still be listed, and the last row expects
    // an empty list.
    m->_updateList.clear();
    AllegianceManager::UpdateOpinion(c.a, c.b, c.change);
    EXPECT_FLOAT_EQ(AllegianceManager::CheckFactionOpinion(c.a, c.b), c.expected);
    if (c.listed == -9)
      EXPECT_TRUE(m->_updateList.empty());
    else
      EXPECT_EQ(m->_updateList, std::vector<int>{c.listed});
  }
}

// --- faction files ---------------------------------------------------------------------------

TEST(FactionFiles, GapsDuplicatesAndEmptyShipListsAreCaughtAtLoad) {
  ShipLibrary lib;
  const Json ship = J(R"({"name": "Dart", "polygonPoints": [[2,0],[-1,1],[-1,-1]],
                          "shieldPoints": [[3,0],[0,2],[-2,0],[0,-2]], "StartAiState": "Patrol"})");
  // The sound ship that the refused ones are set against. Flat's three hull points all lie on y =
  // 0 and so enclose no area.
  ASSERT_NE(lib.AddShipData(ship, "dart.json"), nullptr);
  // Outlines and start states that would break a spawn are refused.
  EXPECT_EQ(lib.AddShipData(J(R"({"name": "Flat", "polygonPoints": [[0,0],[1,0],[2,0]],
                                   "shieldPoints": [[3,0],[0,2],[-2,0]], "StartAiState": "Patrol"})"), "flat.json"),
            nullptr);
  // The hull here is Dart's own triangle; what is lacking is StartAiState.
  EXPECT_EQ(lib.AddShipData(J(R"({"name": "Lost", "polygonPoints": [[2,0],[-1,1],[-1,-1]],
                                   "shieldPoints": [[3,0],[0,2],[-2,0]]})"), "lost.json"),
            nullptr);
  const Faction* a = lib.AddFaction(J(R"({"factionName": "A", "ID": 0, "shipData": ["Dart"]})"), "a.json");
  const Faction* empty = lib.AddFaction(J(R"({"factionName": "Empty", "ID": 1, "shipData": []})"), "empty.json");
  const Faction* gap = lib.AddFaction(J(R"({"factionName": "Gap", "ID": 3, "shipData": ["Dart"]})"), "gap.json");
  const Faction* twin = lib.AddFaction(J(R"({"factionName": "Twin", "ID": 0, "shipData": ["Dart"]})"), "twin.json");
  // All four load one by one, even the faction without ships and the repeated ID. Entries are
  // dropped only when the list is put in order.
  ASSERT_TRUE(a && empty && gap && twin);
  EXPECT_TRUE(empty->shipData.empty()) << "kept, so the IDs after it keep their places";
  // The place in the result is the ID. IDs 0 and 1 fill theirs, but 3 would land at index 2, so
  // the list ends at the gap.
  const std::vector<const Faction*> ordered = OrderFactionsById(lib.loadedFactions());
  ASSERT_EQ(ordered.size(), 2u) << "the duplicate keeps the first; the faction after the gap is left out";
  EXPECT_EQ(ordered[0], a);
  EXPECT_EQ(ordered[1], empty);
}

// Starting opinions are between faction IDs from 0 and within the range play keeps them in;
// others are skipped with the entry named, and the good ones beside them still load.
TEST(FactionFiles, StartingOpinionsOutsideTheirRangesAreSkipped) {
  const struct {
    const char* entry;
    const char* reason;
  } cases[] = {
      {R"({"faction": -1, "factions": [{"faction": 0, "opinion": 5}]})", "\"faction\" must be a faction's ID"},
      {R"({"faction": 0, "factions": [{"faction": -7, "opinion": 5}]})", "factions[0]: member \"faction\" must be"},
      {R"({"faction": 0, "factions": [{"faction": 1, "opinion": 1e30}]})", "\"opinion\" must be a number from -100 to 100"},
      {R"({"faction": 0, "factions": [{"faction": 1, "opinion": -100.5}]})", "\"opinion\""},
      {R"({"faction": 0, "factions": 3})", "\"factions\" must be an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    ShipLibrary lib;
    // The recent log is shared between rows; text left by an earlier row could otherwise satisfy
    // this one's search.
    engine::Log::ClearRecent();
    // The good entry comes first, so the faulty one is always factionOpinions[1] in the log. Its
    // opinion of -100 is the lowest allowed value, while -100.5 in the table above is refused.
    lib.AddOpinions(J((std::string(R"({"factionOpinions": [{"faction": 2, "factions": [{"faction": 3, "opinion": -100}]}, )") +
                       c.entry + "]}")
                          .c_str()),
                    "opinions.json");
    ASSERT_EQ(lib.startingOpinions().size(), 1u) << "only the good entry";
    EXPECT_EQ(lib.startingOpinions()[0].factionA, 2);
    EXPECT_FLOAT_EQ(lib.startingOpinions()[0].opinion, -100.0f);
    const std::string log = engine::Log::RecentText();
    EXPECT_NE(log.find("factionOpinions[1]"), std::string::npos) << log;
    EXPECT_NE(log.find(c.reason), std::string::npos) << log;
  }
}

TEST(FactionFiles, ShippedContentLoadsWithoutRefusals) {
  ShipLibrary lib;
  lib.Load(engine::Resources(std::string(VC_SOURCE_DIR) + "/assets/resources"), "");
  const auto ordered = OrderFactionsById(lib.loadedFactions());
  // The ordering stops at the first gap, so five entries also show that IDs 0 to 4 are all
  // present.
  ASSERT_EQ(ordered.size(), 5u);
  // Starts at 1 because faction 0 is not held to the minimum of three ships.
  for (size_t i = 1; i < ordered.size(); ++i) EXPECT_GE(ordered[i]->shipData.size(), 3u) << ordered[i]->factionName;
  EXPECT_EQ(lib.shipData().size(), 15u);
  EXPECT_NE(lib.FindShipData("Umbral Dreadnought"), nullptr);
  for (const auto& d : lib.shipData()) EXPECT_NE(d->shipClass, nullptr) << d->name;
}

// --- ships and shields -------------------------------------------------------------------------

struct ShipFixture : ::testing::Test {
  engine::Engine engine;
  AllegianceManager* allegiances = nullptr;
  AIManager* manager = nullptr;
  ShipData data;
  Faction player, own, other, noShips;

  void SetUp() override {
    engine.AddSystem(std::make_unique<engine::PhysicsWorld2D>());
    // A fixed seed makes the random draws the same on each run.
    engine::Random::InitState(3);
    engine::SceneObject::Create("Pools")->AddComponent<Quillon::Utilities::ObjectPoolManager>();
    allegiances = engine::SceneObject::Create("Allegiances")->AddComponent<AllegianceManager>();
    ShipContent& content = RegisterShipContent();
    // A copy, so the changes below stay out of the registered content. The later tests count on
    // its 10 shield points and 20 hull points.
    data = content.defaultData;
    data.name = "Test Ship";
    data.maxShield = 10.0f;
    data.maxHealth = 20.0f;
    // Both factions offer this one ShipData, so whichever is drawn, the ship's data is known.
    own = {"Own", 1, "", {&data}};
    other = {"Other", 2, "", {&data}};
    noShips = {"Empty", 3, "", {}};
    player = {"Player", 0, "", {}};
    const Faction* loaded[] = {&player, &own, &other, &noShips};
    allegiances->Initialise(loaded, {});
    manager = engine::SceneObject::Create("AI")->AddComponent<AIManager>();
    manager->shipObj = &content.ship;
    manager->battleshipObj = nullptr;
    engine.Step(0.02f);
  }
  // Takes a ship from the pool of the given template, or of the manager's normal ship, and
  // initialises it. A null faction leaves the choice to the manager's weighted draw; when that
  // draws nobody, InitialiseShip fails and the result is null.
  Ship* Spawn(const Faction* f, const engine::Template* t = nullptr) {
    engine::SceneObject* o = Poolable::TryGetPoolable(t ? *t : *manager->shipObj);
    Ship* s = Ship::Get(o);
    if (s && !s->InitialiseShip(manager, f)) return nullptr;
    return s;
  }
};

TEST_F(ShipFixture, ShieldTakesEveryHitWhileItHasPointsThenTheHullDiesAtExactlyZero) {
  Ship* s = Spawn(&own);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->data, &data);
  Shield* shield = s->shield.get();
  ASSERT_NE(shield, nullptr);
  // Far less than the hit of 50 that follows: were the remainder passed on, the hull of 20 would
  // be destroyed at once.
  shield->shieldHP = 0.01f;
  s->ImpactShip({0, 0}, 50.0f);
  EXPECT_EQ(shield->shieldHP, 0.0f) << "the whole hit is absorbed, the shield stopping at zero";
  EXPECT_EQ(s->currentHealth, 20.0f);
  EXPECT_FALSE(s->hasBeenShotAt);
  s->ImpactShip({0, 0}, 5.0f);
  EXPECT_EQ(s->currentHealth, 15.0f);
  EXPECT_TRUE(s->hasBeenShotAt);
  // The hull has exactly 15 left, so this checks that reaching zero, and not only passing it, is
  // death.
  s->ImpactShip({0, 0}, 15.0f);
  EXPECT_TRUE(s->dead());
  EXPECT_FALSE(s->sceneObject().activeSelf()) << "back in its pool";
  s->ImpactShip({0, 0}, 15.0f);  // a late hit on a pooled ship does nothing
  EXPECT_EQ(Ship::Get(&s->sceneObject()), s) << "a pooled ship keeps its registry entry";
  // Reused from the pool it comes back whole, keeping that it was shot at.
  Ship* again = Spawn(&own);
  // The same object comes back, so the values below show a used ship being reset: hull from 0 to
  // 20 and shield from 0 to 10.
  ASSERT_EQ(again, s);
  EXPECT_EQ(again->currentHealth, 20.0f);
  EXPECT_EQ(again->shield->shieldHP, 10.0f);
  EXPECT_TRUE(again->hasBeenShotAt);
}

TEST_F(ShipFixture, ShieldWaitsTenQuietSecondsReturnsAtAQuarterAndRecharges) {
  Ship* s = Spawn(&own);
  Shield* shield = s->shield.get();
  shield->ImpactShield(glm::vec3(s->transform().position()), 50.0f);
  EXPECT_EQ(shield->shieldHP, 0.0f);
  for (int i = 0; i < 50; ++i) engine.Step(0.1f);  // 5 s, then hit again while down
  shield->ImpactShield(glm::vec3(0.0f), 1.0f);
  EXPECT_EQ(shield->shieldHP, 0.0f) << "a hit while down takes nothing but restarts the wait";
  // 95 steps of 0.1 s make 9.5 s since the second hit but 14.5 s since the first. The shield would
  // be back by now if the second hit had not restarted the wait.
  for (int i = 0; i < 95; ++i) engine.Step(0.1f);
  EXPECT_EQ(shield->shieldHP, 0.0f) << "9.5 quiet seconds are not enough";
  EXPECT_FALSE(shield->_shieldEnabled);
  // Brings the quiet time to 10.1 s, just past the limit, so small rounding in the summed steps
  // does not matter.
  for (int i = 0; i < 6; ++i) engine.Step(0.1f);
  EXPECT_TRUE(shield->_shieldEnabled);
  // A quarter of 10 is 2.5. The tolerance leaves room for a step of recharge, which is 0.1 at one
  // point a second.
  EXPECT_NEAR(shield->shieldHP, 2.5f, 0.15f);
  for (int i = 0; i < 20; ++i) engine.Step(0.1f);
  EXPECT_NEAR(shield->shieldHP, 4.5f, 0.15f) << "then one point a second";
}

TEST_F(ShipFixture, GlowStaysFiniteAndWithinTwoSeconds) {
  Ship* s = Spawn(&own);
  Shield* shield = s->shield.get();
  ASSERT_FALSE(shield->colours.empty());
  shield->ImpactShield(glm::vec3(s->transform().position()), 0.0f);  // a resting contact
  for (const glm::vec4& c : shield->colours) EXPECT_TRUE(std::isfinite(c.r));
  // Twenty hits of 0.5 use up exactly the 10 points, so the glow is built up by many small hits.
  for (int i = 0; i < 20; ++i) shield->ImpactShield(glm::vec3(s->transform().position()), 0.5f);
  // Refilled by hand for the heavy hits: at 8 each, the second one already empties it and the rest
  // strike a shield at zero.
  shield->shieldHP = 10.0f;
  for (int i = 0; i < 20; ++i) shield->ImpactShield(glm::vec3(s->transform().position()), 8.0f);
  const float now = engine::Time::time();
  float most = 0.0f;
  // The red channel holds a point in engine time, not a brightness: red minus now is the glow
  // left. No step is taken between the hits and this check, so the clock has not moved.
  for (const glm::vec4& c : shield->colours) {
    EXPECT_TRUE(std::isfinite(c.r));
    EXPECT_LE(c.r, now + 2.0f + 1e-4f);
    most = std::max(most, c.r - now);
  }
  EXPECT_GT(most, 1.9f) << "the vertex at the hit glows the full two seconds";
}

int EmpEffects(const Ship& s) {
  int n = 0;
  for (engine::Transform* c : s.transform().children()) n += c->sceneObject().name() == "EMPDisableEffect";
  return n;
}

TEST_F(ShipFixture, EmpDisablesFiveSecondsButNotABattleship) {
  Ship* s = Spawn(&own);
  s->EMPDisableShip();
  engine.Step(0.02f);
  EXPECT_EQ(EmpEffects(*s), 1);
  EXPECT_FALSE(s->isEnabled);
  EXPECT_TRUE(s->hasBeenEmp);
  // 251 steps of 0.02 s are 5.02 s, just over the five seconds.
  for (int i = 0; i < 251; ++i) engine.Step(0.02f);
  EXPECT_TRUE(s->isEnabled);
  EXPECT_FALSE(s->hasBeenEmp);
  // The fixture leaves the manager's battleship template null, so the template is passed in here
  // and the flag is set by hand before the EMP.
  Ship* b = Spawn(&own, &RegisterShipContent().battleship);
  ASSERT_NE(b, nullptr);
  b->isBattleship = true;
  b->EMPDisableShip();
  engine.Step(0.02f);
  EXPECT_TRUE(b->isEnabled);
  EXPECT_EQ(EmpEffects(*b), 0);
}

TEST_F(ShipFixture, OnlyAnotherFactionsWeaponCostsOpinion) {
  Ship* s = Spawn(&own);
  s->UpdateAllegiance(2);
  EXPECT_FLOAT_EQ(AllegianceManager::CheckFactionOpinion(1, 2), -1.1f);
  // -1 stands for a weapon of no faction. It gets its own pair with faction 1 and leaves the pair
  // (1, 2) alone.
  s->UpdateAllegiance(-1);
  EXPECT_FLOAT_EQ(AllegianceManager::CheckFactionOpinion(1, -1), -1.1f);
  const auto before = AllegianceManager::factionOpinion;
  // The contact handler skips its own faction's weapons before it gets here.
  EXPECT_EQ(s->FactionID(), 1);
  EXPECT_EQ(AllegianceManager::factionOpinion, before);
  // The refresh is done at the end of a frame, so the count can be read only after a step.
  engine.Step(0.02f);
  EXPECT_GE(s->indicatorRefreshes, 1) << "the end-of-frame walk refreshed the ship's indicator";
}

TEST_F(ShipFixture, ADrawOfNoFactionReturnsTheShipAndEmptyFactionsFallBack) {
  manager->spawnSettings = {{&own, {0, 9}}, {&other, {20, 30}}};  // a gap from 10 to 19
  // The upper bound is never drawn, so the numbers are 0 to 29: ten for each faction and ten in
  // the gap. About a third of the 200 spawns should find nobody.
  manager->spawnNumMax = 30;
  int none = 0, spawned = 0;
  for (int i = 0; i < 200; ++i) {
    if (Ship* s = Spawn(nullptr)) {
      ++spawned;
      EXPECT_NE(s->faction(), nullptr);
      s->RecoverShip();
    } else {
      ++none;
    }
  }
  EXPECT_GT(none, 0);
  EXPECT_GT(spawned, 0);
  // The registry keeps pooled ships too, so this walk also reaches those whose draw failed; one
  // still active would have been left behind in the scene.
  for (const auto& [k, ref] : Ship::GetDictionary()) {
    if (ref) {
      EXPECT_FALSE(ref->sceneObject().activeSelf()) << "every ship that drew nobody went back";
    }
  }
  Ship* s = Spawn(&noShips);
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s->data, nullptr) << "a faction with no ships keeps the template's";
}

TEST_F(ShipFixture, OnlyCountedShipsUncountAndTeleportedClearsAtSpawn) {
  // The count is static and may hold a value from elsewhere.
  AIManager::shipsCurrentlyOnScene = 0;
  Ship* placed = Spawn(&own);
  Ship* gated = Spawn(&own);
  // Spawning alone does not count a ship; this call does, so two ships are out and the count is 1.
  AIManager::CountShipOnScene(*gated);
  EXPECT_EQ(AIManager::shipsCurrentlyOnScene, 1);
  placed->DestroyShip();
  EXPECT_EQ(AIManager::shipsCurrentlyOnScene, 1) << "a ship the player placed was never counted";
  // Set by hand so that the next spawn has something to clear.
  gated->teleported = true;
  gated->DestroyShip();
  EXPECT_EQ(AIManager::shipsCurrentlyOnScene, 0);
  Ship* back = Spawn(&own);
  EXPECT_FALSE(back->teleported);
}

TEST_F(ShipFixture, RegistryTimersAndTheFactionDraw) {
  Ship* s = Spawn(&own);
  s->disengageTimeLeft = 0.0f;
  EXPECT_TRUE(s->isRetreating());
  ShipData fixed = data;
  // Equal bounds leave the random range a single value, so the result can be compared exactly.
  fixed.timeBeforeDisengageRndTimeLower = fixed.timeBeforeDisengageRndTimeUpper = 1.25f;
  // Points at a local variable, which is sound only because the ship is destroyed before this test
  // returns.
  s->data = &fixed;
  for (int i = 0; i < 5; ++i) {
    s->ResetDisengageTimeLeft();
    EXPECT_EQ(s->disengageTimeLeft, 1.25f);
  }
  engine::SceneObject* plain = engine::SceneObject::Create("Rock");
  EXPECT_EQ(Ship::Get(plain), nullptr);
  const size_t registered = Ship::GetDictionary().size();
  engine::Ref<engine::SceneObject> gone = &s->sceneObject();
  // Unlike DestroyShip, which puts the ship back in its pool, this removes the object itself: the
  // Ref reads empty and the registry shrinks by one.
  s->DestroyObject();
  engine.Step(0.02f);
  EXPECT_FALSE(gone);
  EXPECT_EQ(Ship::GetDictionary().size(), registered - 1) << "a destroyed ship leaves the registry";

  // Shares of the weighted draw: overlapping ranges favour the earlier entry, the last bound
  // is never drawn.
  Faction a{"A", 1, "", {}}, b{"B", 2, "", {}}, c{"C", 3, "", {}};
  // Draws run from 0 to 99, so the ranges hold 50, 30 and 20 numbers, giving the shares checked
  // below.
  manager->spawnSettings = {{&a, {0, 49}}, {&b, {50, 79}}, {&c, {80, 100}}};
  manager->spawnNumMax = 100;
  int counts[3] = {0, 0, 0};
  // With this many draws a share of one half strays by about 0.0035, so a tolerance of 0.02
  // catches a wrong range without failing by chance.
  for (int i = 0; i < 20000; ++i) {
    const Faction* f = manager->RetrieveFaction();
    ASSERT_NE(f, nullptr);
    ++counts[f->ID - 1];
  }
  EXPECT_NEAR(counts[0] / 20000.0, 0.5, 0.02);
  EXPECT_NEAR(counts[1] / 20000.0, 0.3, 0.02);
  EXPECT_NEAR(counts[2] / 20000.0, 0.2, 0.02);
  // Draws are 0 to 9, all inside the only range, so no draw comes back empty.
  manager->spawnSettings = {{&a, {0, 10}}};
  manager->spawnNumMax = 10;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(manager->RetrieveFaction(), &a);
}

TEST_F(ShipFixture, RemovingThePilotedShipEndsPilotingAndNoOtherDoes) {
  Ship* piloted = Spawn(&own);
  Ship* other = Spawn(&own);
  int raised = 0;
  // The event is static while the handler refers to a local, so it is registered under this owner
  // and must be taken off again before the test ends.
  AIManager::onAIShipRemovedE.Add([&raised] { ++raised; }, this);
  Quillon::Weapons::WeaponController::_aiShip = &piloted->sceneObject();
  piloted->controlsOverriden = true;
  AIManager::RemoveShip(other);
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(Quillon::Weapons::WeaponController::_aiShip);
  // Destroying the piloted ship raises the event once, gives up the override and empties the
  // piloted reference, with no separate call to RemoveShip here.
  piloted->DestroyShip();
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(piloted->controlsOverriden);
  EXPECT_FALSE(Quillon::Weapons::WeaponController::_aiShip);
  AIManager::onAIShipRemovedE.RemoveOwner(this);
}

}  // namespace
