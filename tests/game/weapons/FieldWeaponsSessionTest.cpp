// The shipped field-weapon session in the running game, headless: the player opens the Fields
// menu, drops a black hole on Terra, starts a vortex beside it, then picks the antimatter and
// drags it in against Terra's far side, all by pointer input. Two stand-in ships wait where the
// vortex and the blast can reach them. Prints what each weapon did.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "engine/codec/Json.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "game/content/Planets.h"
#include "game/content/Report.h"
#include "game/flow/GameSetup.h"
#include "game/foundation/DamageReceivers.h"
#include "game/foundation/Layers.h"
#include "game/voxel/VoxelObject.h"
#include "game/weapons/AntiMatter.h"
#include "game/weapons/BeamWeapon.h"
#include "game/weapons/Blackhole.h"
#include "game/weapons/Vortex.h"
#include "game/weapons/WeaponController.h"

namespace {

using namespace Quillon::Weapons;
using engine::codec::Json;

// Hits and damage add up over the whole run and are not reset, so the test notes them at the start
// of a phase and subtracts at its end.
struct CountingHull : Quillon::Damage::ShipHull {
  int hits = 0;
  float damage = 0.0f;
  void ImpactShip(glm::vec2, float force) override {
    ++hits;
    damage += force;
  }
};

// Returns the hull, through which the test also reaches the transform. Gravity scale 0 keeps the
// scene's gravity from moving the ship off its spot while it waits.
CountingHull* StandInShip(const char* name, glm::vec2 at) {
  engine::SceneObject* o = engine::SceneObject::Create(name);
  o->SetLayer(Layers::Ship);
  o->SetTag("Ship");
  o->transform().SetPosition(glm::vec3(at, 0.0f));
  auto* rb = o->AddComponent<engine::Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetMass(2.0f);
  o->AddComponent<engine::CircleCollider2D>()->SetRadius(2.0f);
  return o->AddComponent<CountingHull>();
}

struct World {
  double density = 0.0;
  size_t chunks = 0;
};

// Sums density and counts chunks over the bodies in the report. A phase measures before its first
// frame and after its last, so the difference is what was lost in between.
World Measure() {
  World w;
  const Json report = BuildReport();
  for (const Json& b : report["bodies"]) {
    w.density += b["densitySum"].get<double>();
    w.chunks += b["chunks"].size();
  }
  return w;
}

TEST(FieldWeaponsSession, EachWeaponOfTheFieldsAndTheAntimatterDoesItsWork) {
  if (!std::filesystem::exists(Planets::GeneratedPlanetFolder() + "/rocky_256_map.png"))
    GTEST_SKIP() << "generated planet content not built";
  engine::Preferences::OpenShared(engine::Preferences::kInMemory);
  engine::ApplicationOptions ao;
  ao.headless = true;
  ao.dt = 0.0166f;
  engine::Application app(ao);
  ASSERT_TRUE(app.ok()) << app.error();
  Quillon::SceneManagement::GameSceneOptions scenes;
  scenes.scenarioFile = std::string(VC_SOURCE_DIR) + "/assets/scenarios/test.json";
  Quillon::Core::StartGame(app, scenes, Quillon::SceneManagement::SceneName::Game);
  auto script = std::make_unique<engine::ScriptedInput>();
  std::string error;
  ASSERT_TRUE(script->LoadFile(std::string(VC_SOURCE_DIR) + "/assets/weapons/field_session.json", error)) << error;
  // The script goes in after the game is started but before the first step, so its input and the
  // frame count begin together.
  app.input().SetScript(std::move(script));
  for (int i = 0; i < 100; ++i) app.engine().Step(ao.dt);
  CountingHull* nearVortex = StandInShip("StandInA", {0.0f, 78.0f});
  CountingHull* nearBlast = StandInShip("StandInB", {-95.0f, -25.0f});

  struct Phase {
    const char* weapon;
    int end;
    World before, after;
    int pullSteps = 0, bolts = 0, passes = 0, aHits = 0, bHits = 0;
    float aDamage = 0, bDamage = 0;
    bool seen = false;
  };
  // An end is the step count at which the phase stops and the next begins: 630 − 100 = 530 frames
  // of 0.0166 s give the black hole about 8.8 s, the vortex gets 655 frames and the antimatter
  // 515.
  Phase phases[] = {{"Blackhole", 630, {}, {}}, {"Vortex", 1285, {}, {}}, {"AntiMatter", 1800, {}, {}}};
  int frame = 100;
  for (Phase& p : phases) {
    p.before = Measure();
    const int hitsA = nearVortex->hits, hitsB = nearBlast->hits;
    const float damageA = nearVortex->damage, damageB = nearBlast->damage;
    for (; frame < p.end; ++frame) {
      app.engine().Step(ao.dt);
      std::vector<Blackhole*> holes;
      app.engine().FindObjectsOfType(holes);
      // Keeping the maximum preserves the count after the hole is destroyed. The first letter of
      // the phase's name ties seen to its own weapon, so a hole lasting into the vortex's phase
      // would not mark that one as placed.
      for (Blackhole* b : holes) p.pullSteps = std::max(p.pullSteps, b->pullSteps()), p.seen |= p.weapon[0] == 'B';
      std::vector<Vortex*> vortices;
      app.engine().FindObjectsOfType(vortices);
      for (Vortex* v : vortices) {
        // The stand-in waits beside wherever the vortex opened: the planets drift and turn.
        if (!p.seen && p.weapon[0] == 'V')
          nearVortex->transform().SetPosition(v->transform().position() + glm::vec3(0.0f, 12.0f, 0.0f));
        p.bolts = std::max(p.bolts, v->boltsFired()), p.seen |= p.weapon[0] == 'V';
      }
      std::vector<AntiMatter*> shots;
      app.engine().FindObjectsOfType(shots);
      for (AntiMatter* a : shots) p.passes = std::max(p.passes, a->blastPasses()), p.seen |= p.weapon[0] == 'A';
    }
    p.after = Measure();
    p.aHits = nearVortex->hits - hitsA;
    p.bHits = nearBlast->hits - hitsB;
    p.aDamage = nearVortex->damage - damageA;
    p.bDamage = nearBlast->damage - damageB;
    std::printf("%-10s density removed %8.1f, chunks %zu -> %zu, pull steps %d, bolts %d, blast passes %d, "
                "stand-in A hit %d times (%.1f), stand-in B hit %d times (%.1f)\n",
                p.weapon, p.before.density - p.after.density, p.before.chunks, p.after.chunks, p.pullSteps, p.bolts,
                p.passes, p.aHits, p.aDamage, p.bHits, p.bDamage);
  }
  // Expectations wait until the three phases have run, so a failure in one still leaves the
  // printed lines of the others.
  for (const Phase& p : phases) {
    EXPECT_TRUE(p.seen) << p.weapon << " was never placed";
    EXPECT_LT(p.after.density, p.before.density) << p.weapon << " carved nothing";
  }
  // Six seconds counted down in 32-bit steps of 0.2 end a hair above 0 after 30: one more pull.
  EXPECT_EQ(phases[0].pullSteps, 31);
  EXPECT_GT(phases[1].bolts, 20);
  EXPECT_GT(phases[1].aHits, 0) << "the vortex's bolts reach the ship beside it";
  // A blast that grows for two seconds and acts every second frame has about 2 / 0.0166 / 2 = 60
  // passes; 55 leaves some room.
  EXPECT_GE(phases[2].passes, 55);
  EXPECT_GT(phases[2].bHits, 0) << "the blast reaches the ship beside Terra";
  EXPECT_EQ(WeaponController::_selectedWeapon->name(), "AntiMatter");
}

}  // namespace
