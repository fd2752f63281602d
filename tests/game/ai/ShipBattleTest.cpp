// Two hostile fleets of ten in the test scenario for two minutes of game time, headless: they
// find their way around the planets, fight and die. Prints what happened.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "game/ai/AIManager.h"
#include "game/ai/AllegianceManager.h"
#include "game/ai/FindNewRandomTarget.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/ai/ShipBrain.h"
#include "game/flow/GameScenes.h"
#include "game/flow/GameSetup.h"

namespace {

using Quillon::AI::AIManager;
using Quillon::AI::Ship;
using Quillon::AI::ShipBrain;

TEST(ShipBattle, TwoFleetsOfTenFightForTwoMinutes) {
  engine::Preferences::OpenShared(engine::Preferences::kInMemory);
  engine::ApplicationOptions o;
  o.headless = true;
  o.dt = 1.0f / 60.0f;
  engine::Application app(o);
  ASSERT_TRUE(app.ok()) << app.error();
  Quillon::Core::StartGame(app, {std::string(VC_SOURCE_DIR) + "/assets/scenarios/test.json"},
                           Quillon::SceneManagement::SceneName::Game);
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) app.engine().Step(1.0f / 60.0f);
  };
  frames(90);
  AIManager* manager = AIManager::manager.get();
  ASSERT_NE(manager, nullptr);
  const Quillon::AI::Faction* sides[2] = {AllegianceManager::GetFactionDetails(0),
                                           AllegianceManager::GetFactionDetails(1)};
  ASSERT_TRUE(sides[0] && sides[1]);
  ASSERT_LT(AllegianceManager::CheckFactionOpinion(0, 1), 0.0f);
  engine::Random::InitState(20);
  ShipBrain::counters = {};
  int hits = 0, deaths = 0, shieldHits = 0;
  auto hitToken = Ship::onShipHitE.Add([&](Ship&) { ++hits; });
  auto deathToken = Ship::onShipDestroyedE.Add([&](Ship&) { ++deaths; });
  auto shieldToken = Shield::onShieldHitE.Add([&](Shield&) { ++shieldHits; });
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 10; ++i) {
      engine::SceneObject* o = manager->TakeShip();
      ASSERT_NE(o, nullptr);
      // Either side of the system, so the fleets meet across or around the planets.
      o->transform().SetPosition(glm::vec3(side ? 60.0f : -75.0f, -45.0f + 10.0f * static_cast<float>(i), 0.0f));
      ASSERT_TRUE(manager->InitialiseShip(*o, sides[side]));
    }
  // Each ship's place every ten seconds, while it lives; a ship that never moves is stuck.
  std::map<uint64_t, glm::vec2> last;
  int insidePlanet = 0, stuck = 0, samples = 0;
  std::set<uint64_t> stuckShips;
  const int total = 120 * 60;
  for (int f = 0; f < total; ++f) {
    frames(1);
    if (f % 60 != 59) continue;
    if (std::getenv("VC_BATTLE_TRACE") && f % 600 == 599)
      for (const auto& [key, ref] : Ship::GetDictionary())
        if (Ship* s = ref.get(); s && s->sceneObject().activeInHierarchy())
          std::printf("t=%d f%d %s target=%d los=%d shoot=%d en=%d hp=%.0f pos=%.0f,%.0f\n", f / 60, s->FactionID(),
                      s->currentState.c_str(), s->targetDetectedInSensor ? 1 : 0, s->hasDirectLineOfSightToTarget,
                      s->shouldShoot, s->isEnabled, s->currentHealth, s->transform().position().x,
                      s->transform().position().y);
    for (const auto& [key, ref] : Ship::GetDictionary()) {
      Ship* s = ref.get();
      if (!s || !s->sceneObject().activeInHierarchy() || s->dead()) continue;
      const glm::vec2 p(s->transform().position());
      ++samples;
      if (Quillon::AI::FindNewRandomTarget* finder = s->findNewRandomTarget.get())
        if (finder->InVoxelVolume(p)) ++insidePlanet;
      if (f % 600 == 599) {
        auto it = last.find(key);
        // Leaving is the gates' business: without gates a ship in Leave only evades.
        if (it != last.end() && glm::distance(it->second, p) < 1.0f && s->isEnabled && s->currentState != "Leave") {
          ++stuck;
          stuckShips.insert(key);
          std::printf("stuck at t=%d: %s in %s at %.1f,%.1f rev %.1f ev %.1f v %.2f path %d target %.0f,%.0f nose %.2f,%.2f\n", f / 60,
                      s->name().c_str(), s->currentState.c_str(), p.x, p.y, s->reverseAmount, s->evasionAmount,
                      glm::length(s->rb->velocity()), s->GetComponent<ShipBrain>()->hasPath(), s->target.x, s->target.y,
                      s->transform().right().x, s->transform().right().y);
        }
        last[key] = p;
      }
    }
  }
  Ship::onShipHitE.Remove(hitToken);
  Ship::onShipDestroyedE.Remove(deathToken);
  Shield::onShieldHitE.Remove(shieldToken);
  const auto& c = ShipBrain::counters;
  std::printf("battle: shots %llu, hull hits %d, shield hits %d, deaths %d, path requests %llu (%llu delivered, %llu empty), "
              "samples %d, inside a planet %d, stuck %d\n",
              static_cast<unsigned long long>(c.shots), hits, shieldHits, deaths,
              static_cast<unsigned long long>(c.pathRequests), static_cast<unsigned long long>(c.pathsDelivered),
              static_cast<unsigned long long>(c.emptyPaths), samples, insidePlanet, stuck);
  EXPECT_GT(c.shots, 0u);
  EXPECT_GT(hits + shieldHits, 0);
  EXPECT_GT(deaths, 0);
  EXPECT_GT(c.pathRequests, 0u);
  EXPECT_EQ(insidePlanet, 0);
  std::printf("battle: ships stuck at some sample %zu\n", stuckShips.size());
  // One ship backing off the crater wall of the broken inner planet near (57, 9) can still read
  // as stuck for one sample before it gets away; none stays there.
  EXPECT_LE(stuckShips.size(), 1u);
  EXPECT_LE(stuck, 1);
}

}  // namespace
