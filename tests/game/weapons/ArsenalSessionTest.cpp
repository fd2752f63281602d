// The shipped arsenal session in the running game, headless: every projectile and charge is
// picked from the weapon menu and used with the pointer on the test scenario (the orb tunnels
// through Terra, a missile goes for Selene, a pod fires at two ship stand-ins, one mine is laid
// inside Terra and one in space for a meteor to set off next to a stand-in, three remote
// charges wait for the detonate button). Prints what each weapon did.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "game/content/Planets.h"
#include "game/content/ScenarioSession.h"
#include "engine/platform/Preferences.h"
#include "game/flow/GameSetup.h"
#include "game/services/PlatformServices.h"
#include "game/foundation/DamageReceivers.h"
#include "game/input/CameraControl.h"
#include "game/input/InputController.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelSpawner.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponController.h"

namespace {

using Quillon::Weapons::WeaponController;

struct StandInHull : Quillon::Damage::ShipHull {
  int hits = 0, pulses = 0;
  float damage = 0.0f;
  void ImpactShip(glm::vec2, float force) override {
    ++hits;
    damage += force;
  }
  void EMPDisableShip() override { ++pulses; }
};

double TotalDensity() {
  std::vector<VoxelSpawner*> spawners;
  engine::Engine::Get().FindObjectsOfType(spawners);
  double sum = 0.0;
  for (VoxelSpawner* s : spawners)
    for (float d : s->grid.density) sum += d;
  return sum;
}

size_t Pieces() {
  std::vector<VoxelObject*> chunks;
  engine::Engine::Get().FindObjectsOfType(chunks);
  size_t n = 0;
  for (VoxelObject* c : chunks)
    if (!c->sceneObject().pendingDestroy() && !c->core().destroyRequested) ++n;
  return n;
}

StandInHull* StandIn(const char* name, glm::vec2 at) {
  auto* o = engine::SceneObject::Create(name);
  o->SetLayer(Layers::Ship);
  o->SetTag("Ship");
  o->transform().SetPosition(glm::vec3(at, 0.0f));
  auto* rb = o->AddComponent<engine::Rigidbody2D>();
  rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
  o->AddComponent<engine::CircleCollider2D>()->SetRadius(2.0f);
  return o->AddComponent<StandInHull>();
}

TEST(ArsenalSession, EveryProjectileAndChargeUsedFromTheMenuDoesItsWork) {
  if (!std::filesystem::exists(Planets::GeneratedPlanetFolder() + "/rocky_256_map.png"))
    GTEST_SKIP() << "generated planet content not built";
  engine::Preferences::OpenShared(engine::Preferences::kInMemory);
  Quillon::Services::PlatformServices::Install(Quillon::Services::PlatformServices::Null());
  engine::ApplicationOptions ao;
  ao.headless = true;
  ao.dt = 0.0166f;
  ao.vsync = false;
  engine::Application app(ao);
  ASSERT_TRUE(app.ok()) << app.error();
  // As the game binary runs a script: input first, then the game scene with the test scenario.
  auto script = std::make_unique<engine::ScriptedInput>();
  std::string error;
  ASSERT_TRUE(script->LoadFile(std::string(VC_SOURCE_DIR) + "/assets/weapons/arsenal_session.json", error)) << error;
  app.input().SetScript(std::move(script));
  Quillon::Core::StartGame(app, {std::string(VC_SOURCE_DIR) + "/assets/scenarios/test.json"},
                           Quillon::SceneManagement::SceneName::Game);
  int frame = 1;
  for (; frame < 90 && !WeaponController::instanceExists(); ++frame) app.engine().Step(ao.dt);
  ASSERT_TRUE(WeaponController::instanceExists()) << "the game scene is up";
  for (; frame < 90; ++frame) app.engine().Step(ao.dt);

  // Stand-ins where the script lays the pod and the second mine (screen points of the script).
  const CameraView view = CameraControl::View();
  const glm::vec2 podAt(view.ScreenToWorld({170.0f, 560.0f}));
  const glm::vec2 mineAt(view.ScreenToWorld({170.0f, 300.0f}));
  // On the side away from Terra, which turns now and would take the missiles meant for one beside it.
  StandInHull* podTarget = StandIn("PodTarget", podAt + glm::vec2(-30.0f, 0.0f));
  StandInHull* podTarget2 = StandIn("PodTarget2", podAt + glm::vec2(0.0f, 90.0f));
  StandInHull* mineTarget = StandIn("MineTarget", mineAt + glm::vec2(0.0f, 8.0f));

  struct Stage {
    const char* weapon;
    int until;  // last frame of its part of the script
  };
  const Stage stages[] = {{"Energy_Orb", 330},    {"Homing_Missile", 560}, {"MissileCluster", 800},
                          {"Mine", 1240},         {"C4", 1700}};
  std::vector<std::string> used;
  int podHits = 0;
  for (const Stage& s : stages) {
    const double density = TotalDensity();
    const size_t pieces = Pieces();
    const int hits = podTarget->hits + podTarget2->hits + mineTarget->hits;
    const int pulses = podTarget->pulses + podTarget2->pulses + mineTarget->pulses;
    std::string selected;
    for (; frame <= s.until; ++frame) {
      app.engine().Step(ao.dt);
      if (WeaponController::_selectedWeapon && selected.empty() && WeaponController::_selectedWeapon->name() == s.weapon)
        selected = s.weapon;
    }
    const double removed = density - TotalDensity();
    std::printf("%-15s density removed %8.1f, pieces %zu -> %zu, stand-ins hit %d, stopped by a pulse %d\n", s.weapon,
                removed, pieces, Pieces(), podTarget->hits + podTarget2->hits + mineTarget->hits - hits,
                podTarget->pulses + podTarget2->pulses + mineTarget->pulses - pulses);
    EXPECT_EQ(selected, s.weapon) << "picked from the menu";
    if (std::string(s.weapon) == "MissileCluster") podHits = podTarget->hits + podTarget2->hits + mineTarget->hits - hits;
    EXPECT_GT(removed, 0.0) << s.weapon << " carved";
  }
  EXPECT_GE(podHits, 1) << "the pod's missiles find the ships around it";
  EXPECT_GE(mineTarget->pulses, 1) << "the mine set off by the meteor stops the ship next to it";
  EXPECT_GT(mineTarget->damage, 0.0f);
  EXPECT_TRUE(WeaponController::instance()->_activeRemoteWeaponsInScene.empty()) << "the detonate button set every charge off";
}

}  // namespace
