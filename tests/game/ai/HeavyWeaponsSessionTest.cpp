// The shipped fighter and planet killer sessions in the running game, headless, as a player
// plays them: the fighter is picked from the Pilot menu, placed with a tap and flown with the
// keys, fires its cannon and laser on the test scenario and flies through a gate of the gate
// skirmish; the planet killer is dragged in against Terra, warps in, opens its blades, spins
// up, burns the planet and shatters it once; the worm, picked by its number key, tunnels
// through Terra and loses a piece to a hit; the machine world's shield falls to hits and comes
// back on. What the report says is printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/codec/FileRead.h"
#include "engine/codec/Json.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Animator.h"
#include "game/ai/ControllableShip.h"
#include "game/ai/PlanetKiller.h"
#include "game/ai/Shield.h"
#include "game/ai/Ship.h"
#include "game/content/Planets.h"
#include "game/content/Report.h"
#include "game/content/ScriptCommands.h"
#include "game/flow/GameSetup.h"
#include "game/gates/GateManager.h"
#include "game/voxel/VoxelObject.h"
#include "game/weapons/Spaceworm.h"
#include "game/weapons/WeaponController.h"

namespace {

using engine::codec::Json;
using Quillon::Weapons::Controllable_Ship;
using Quillon::Weapons::Controllable_Ship_Beam;
using Quillon::Weapons::Planet_Killer;
using Quillon::Weapons::Planet_Killer_Beam;
using Quillon::Weapons::WeaponController;

double HeavySessionDensity() {
  double sum = 0.0;
  const Json report = BuildReport();
  for (const Json& b : report["bodies"]) sum += b["densitySum"].get<double>();
  return sum;
}

struct HeavySession : ::testing::Test {
  static constexpr float kDt = 0.0166f;
  std::unique_ptr<engine::Application> app;

  void SetUp() override {
    if (!std::filesystem::exists(Planets::GeneratedPlanetFolder() + "/rocky_256_map.png"))
      GTEST_SKIP() << "generated planet content not built";
  }
  ~HeavySession() override { SetScriptCommands({}); }
  // `script` under assets/weapons/ unless it names its folder; its hits and impacts play too.
  void Start(const char* scenario, const std::string& script) {
    // What the keys, the sticks and the laser left held or drained in an earlier run.
    engine::Input::Reset();
    WeaponController::_joystickIsDown = WeaponController::_secondaryJoystickIsDown = false;
    Controllable_Ship_Beam::chargeAmount = 1.0f;
    engine::Preferences::OpenShared(engine::Preferences::kInMemory);
    engine::ApplicationOptions ao;
    ao.headless = true;
    ao.dt = kDt;
    ao.vsync = false;
    app = std::make_unique<engine::Application>(ao);
    ASSERT_TRUE(app->ok()) << app->error();
    // As the game binary runs a script: input first, then the game scene with the scenario.
    auto input = std::make_unique<engine::ScriptedInput>();
    std::string error;
    const std::string path =
        std::string(VC_SOURCE_DIR) + "/assets/" + (script.find('/') == std::string::npos ? "weapons/" + script : script);
    // As the game binary reads a script: events with a "type" are input, the rest damage.
    auto text = engine::codec::ReadFileText(path, engine::codec::kMaxDataFileBytes);
    ASSERT_TRUE(text.IsOk()) << text.Error();
    auto parsed = engine::codec::ParseJson(text.Value());
    ASSERT_TRUE(parsed.IsOk()) << parsed.Error();
    Json inputEvents = Json::array();
    for (const Json& ev : parsed.Value()["events"])
      inputEvents.push_back(ev.contains("type") ? ev : Json());
    ASSERT_TRUE(input->Parse(engine::codec::DumpJson(Json{{"events", inputEvents}}), error)) << error;
    auto commands = LoadScriptCommandsFile(path);
    ASSERT_TRUE(commands.IsOk()) << commands.Error();
    SetScriptCommands(std::move(commands.Value()));
    app->input().SetScript(std::move(input));
    Quillon::Core::StartGame(*app, {std::string(VC_SOURCE_DIR) + "/assets/scenarios/" + scenario},
                             Quillon::SceneManagement::SceneName::Game);
  }
  void Step() {
    ApplyScriptCommands(frame_++);
    app->engine().Step(kDt);
  }
  int frame_ = 0;
};

TEST_F(HeavySession, TheFighterFliesItsCannonAndLaserHitAndTheLaserLocksWhenDrained) {
  Start("test.json", "fighter_session.json");
  double density = 0.0;
  glm::vec2 beforeTurn(0.0f), afterTurn(0.0f);
  bool placed = false, shieldDownWhileLasing = false, lockedSeen = false;
  for (int frame = 1; frame <= 330; ++frame) {
    Step();
    if (frame == 80) density = HeavySessionDensity();  // the scenario is up, nothing fired yet
    Controllable_Ship* ship = Controllable_Ship::Piloted();
    if (!ship) continue;
    placed = true;
    // A is held from frame 230 to 260: the stick points left.
    if (frame == 229) beforeTurn = glm::vec2(ship->transform().position());
    if (frame == 265) afterTurn = glm::vec2(ship->transform().position());
    const Controllable_Ship_Beam* laser = ship->beam.get();
    if (laser && laser->fire && ship->shield && !ship->shield->shieldActive) shieldDownWhileLasing = true;
    if (laser && laser->disabled) lockedSeen = true;
  }
  ASSERT_TRUE(placed) << "the fighter was picked from the menu and placed";
  const Json report = BuildReport();
  ASSERT_TRUE(report.contains("fighters"));
  ASSERT_EQ(report["fighters"].size(), 1u);
  const Json& f = report["fighters"][0];
  std::printf("fighter: %s\n", engine::codec::DumpJson(f).c_str());
  EXPECT_LT(afterTurn.x, beforeTurn.x - 3.0f) << "the A key flies it left";
  EXPECT_TRUE(f["piloted"].get<bool>());
  // A second of Space at one shot a tenth of a second.
  EXPECT_GE(f["shots"].get<int>(), 9);
  EXPECT_LE(f["shots"].get<int>(), 11);
  EXPECT_GE(f["shotHits"].get<int>(), 1) << "the cannon strikes Terra ahead";
  EXPECT_GE(f["laserHits"].get<int>(), 10);
  EXPECT_GT(f["laserCarves"].get<int>(), 0);
  EXPECT_LT(HeavySessionDensity(), density) << "the laser and the shots carve";
  EXPECT_TRUE(shieldDownWhileLasing) << "the shield is off while the laser fires";
  EXPECT_TRUE(lockedSeen) << "held on, the laser drains and locks";
  EXPECT_TRUE(f["laserLocked"].get<bool>());
  EXPECT_LT(f["charge"].get<float>(), 0.5f);
  EXPECT_EQ(f["gatePasses"].get<int>(), 0);
}

TEST_F(HeavySession, TheFighterFlownIntoAGateComesOutOfTheOtherOnce) {
  Start("gate_skirmish.json", "fighter_gate_session.json");
  int passedAt = -1;
  float xBefore = 0.0f, xAfter = 0.0f;
  for (int frame = 1; frame <= 330; ++frame) {
    // The skirmish's fleets are sent away and no more come through the gates: the run to the
    // gate is the fighter's alone, and where a fleet's ship would cross it is no part of it.
    Quillon::Gates::GateManager::shipsAllowedOnScene = 0;
    for (const auto& [key, ref] : Quillon::AI::Ship::GetDictionary())
      if (Quillon::AI::Ship* s = ref.get(); s && s->sceneObject().activeSelf()) s->sceneObject().SetActive(false);
    const Controllable_Ship* before = Controllable_Ship::Piloted();
    const float x = before ? before->transform().position().x : 0.0f;
    Step();
    const Controllable_Ship* ship = Controllable_Ship::Piloted();
    if (ship && passedAt < 0 && ship->gatesPassed == 1) {
      passedAt = frame;
      xBefore = x;
      xAfter = ship->transform().position().x;
    }
  }
  const Json report = BuildReport();
  ASSERT_TRUE(report.contains("fighters"));
  const Json& f = report["fighters"][0];
  std::printf("fighter after the gate (frame %d, x %.1f -> %.1f): %s\n", passedAt, xBefore, xAfter,
              engine::codec::DumpJson(f).c_str());
  ASSERT_GT(passedAt, 0) << "the fighter reached the gate on its left";
  EXPECT_LT(xBefore, -90.0f);
  EXPECT_GT(xAfter, 90.0f) << "it comes out of the gate on the right";
  EXPECT_EQ(f["gatePasses"].get<int>(), 1) << "flying on away from the exit gate, it passes once";
  EXPECT_FALSE(f["destroyed"].get<bool>());
  Quillon::Gates::GateManager::shipsAllowedOnScene = Quillon::Gates::GateManager::kShipsAllowedOnScene;
}

TEST_F(HeavySession, ThePlanetKillerWarpsInOpensItsBladesAndShattersTerraOnce) {
  Start("test.json", "planet_killer_session.json");
  int shatters = 0;
  const engine::EventToken listening = VoxelObject::onShatterE.Add([&shatters] { ++shatters; });
  Planet_Killer* killer = nullptr;
  float firstWarp = -1.0f, lowestWarp = 2.0f, mostSpin = 0.0f;
  bool bladesOpen = false;
  int shatterFrame = -1, firingFrame = -1;
  for (int frame = 1; frame <= 1200; ++frame) {
    Step();
    if (!killer) {
      std::vector<Planet_Killer*> found;
      app->engine().FindObjectsOfType(found);
      if (!found.empty()) killer = found.front(), firstWarp = killer->warpAmount;
    }
    if (!killer) continue;
    lowestWarp = std::min(lowestWarp, killer->warpAmount);
    if (engine::Animator* a = killer->animator.get()) {
      bladesOpen |= a->GetBool(Planet_Killer::kOpenBlades);
      mostSpin = std::max(mostSpin, a->GetFloat(Planet_Killer::kSpinSpeed));
    }
    if (firingFrame < 0 && killer->stage == "firing") firingFrame = frame;
    if (shatterFrame < 0 && shatters > 0) shatterFrame = frame;
    if (frame == 700) {
      const Json report = BuildReport();
      ASSERT_TRUE(report.contains("planetKillers"));
      std::printf("planet killer at frame 700: %s\n", engine::codec::DumpJson(report["planetKillers"][0]).c_str());
      EXPECT_TRUE(report["planetKillers"][0]["shattered"].get<bool>());
      EXPECT_GT(report["planetKillers"][0]["planetHits"].get<int>(), Planet_Killer_Beam::kImpactsBeforeShatter);
    }
  }
  std::printf("warp %.2f -> %.2f, blades open %d, spin %.2f, firing from frame %d, shattered at frame %d, %d shatters\n",
              firstWarp, lowestWarp, bladesOpen, mostSpin, firingFrame, shatterFrame, shatters);
  ASSERT_NE(killer, nullptr) << "the planet killer was picked from the Beams menu and dragged in";
  EXPECT_GT(firstWarp, 0.9f) << "it arrives in its warp";
  EXPECT_LT(lowestWarp, 1e-3f) << "and comes out solid";
  EXPECT_TRUE(bladesOpen);
  EXPECT_GE(mostSpin, Planet_Killer::kShieldBreakSpin) << "the blades spin up";
  EXPECT_GT(firingFrame, 0);
  EXPECT_GT(shatterFrame, firingFrame) << "the beam burns the planet before it shatters";
  EXPECT_EQ(shatters, 1) << "one planet a beam, shattered once";
  VoxelObject::onShatterE.Remove(listening);
}

TEST_F(HeavySession, TheWormTunnelsThroughTerraAndLosesAPieceToAHit) {
  Start("test.json", "spaceworm_session.json");
  double density = 0.0;
  int piecesBeforeHit = -1;
  Quillon::Weapons::Spaceworm* worm = nullptr;
  for (int frame = 1; frame <= 600; ++frame) {
    Step();
    if (frame == 30) density = HeavySessionDensity();
    if (!worm) {
      std::vector<Quillon::Weapons::Spaceworm*> found;
      app->engine().FindObjectsOfType(found);
      if (!found.empty()) worm = found.front();
    }
    // The script's hit lands on the worm's body at frame 400.
    if (worm && frame == 395) piecesBeforeHit = worm->AttachedPieces();
  }
  const Json report = BuildReport();
  ASSERT_TRUE(report.contains("worms")) << "the 7 key picked the worm and the tap placed it";
  ASSERT_EQ(report["worms"].size(), 1u);
  Json w = report["worms"][0];
  w.erase("pieces");
  std::printf("worm: %s, pieces in the scene %s\n", engine::codec::DumpJson(w).c_str(),
              engine::codec::DumpJson(report["wormPiecesInScene"]).c_str());
  EXPECT_TRUE(w["steered"].get<bool>());
  EXPECT_GT(w["planetBites"].get<int>(), 10) << "it bites its way through Terra";
  EXPECT_LT(HeavySessionDensity(), density);
  ASSERT_GT(piecesBeforeHit, 0);
  EXPECT_LT(w["attachedPieces"].get<int>(), piecesBeforeHit) << "the hit takes a piece off";
}

TEST_F(HeavySession, TheMachineWorldsShieldFallsToHitsAndComesBackOn) {
  Start("machine_world.json", "scenarios/machine_world_session.json");
  int fellAt = -1, backAt = -1;
  for (int frame = 1; frame <= 900; ++frame) {
    Step();
    const Json report = BuildReport();
    if (!report.contains("machineWorld") || report["machineWorld"]["shields"].empty()) continue;
    const Json& shield = report["machineWorld"]["shields"][0];
    if (fellAt < 0 && !shield["up"].get<bool>()) fellAt = frame;
    if (fellAt > 0 && backAt < 0 && shield["up"].get<bool>()) backAt = frame;
  }
  const Json report = BuildReport();
  ASSERT_TRUE(report.contains("machineWorld"));
  std::printf("machine world (fell at frame %d, back at frame %d): %s\n", fellAt, backAt,
              engine::codec::DumpJson(report["machineWorld"]).c_str());
  const Json& shield = report["machineWorld"]["shields"][0];
  ASSERT_GT(fellAt, 0) << "ten hits of 50 bring the 500 points down";
  ASSERT_GT(backAt, fellAt);
  EXPECT_NEAR((backAt - fellAt) * kDt, 10.0f, 0.5f) << "it comes back after ten seconds";
  EXPECT_EQ(shield["switchOns"].get<int>(), 1);
  EXPECT_FLOAT_EQ(shield["HP"].get<float>(), 500.0f);
  for (const Json& g : report["machineWorld"]["generators"])
    EXPECT_LE(g["beamsFired"].get<int>(), 4) << "a generator answers hits with at most a beam a quarter second";
}

}  // namespace
