// A whole throw in the running game: the player selects the meteor, drags to aim and lets go;
// the rock flies in from beyond the view, carves the planet and breaks into chunks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/codec/Json.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "game/content/Planets.h"
#include "game/content/Report.h"
#include "game/content/ScenarioSession.h"
#include "game/input/CameraControl.h"
#include "game/flow/GameScreenSetup.h"
#include "game/input/InputController.h"
#include "engine/physics/CustomCollider2D.h"
#include "engine/render/Camera.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelSpawner.h"
#include "game/weapons/Meteor.h"
#include "game/weapons/WeaponController.h"
#include "game/weapons/WeaponWorld.h"

namespace {

using engine::codec::Json;

bool GeneratedContentExists() {
  return std::filesystem::exists(Planets::GeneratedPlanetFolder() + "/rocky_256_map.png");
}

struct BodyState {
  double density = 0.0;
  size_t chunks = 0;
};

BodyState Body(const std::string& name) {
  const Json report = BuildReport();
  for (const Json& b : report["bodies"])
    if (b["name"] == name) return {b["densitySum"].get<double>(), b["chunks"].size()};
  return {};
}

// Live chunks of one body (every body when `body` is empty).
size_t ChunkCount(const std::string& body = "") {
  std::vector<VoxelObject*> chunks;
  engine::Engine::Get().FindObjectsOfType(chunks);
  size_t n = 0;
  for (VoxelObject* c : chunks)
    if (!c->sceneObject().pendingDestroy() && !c->core().destroyRequested &&
        (body.empty() || (c->spawner && c->spawner->objectName == body)))
      ++n;
  return n;
}

TEST(MeteorThrow, ScriptedThrowsCarveThePlanetAndBreakItUp) {
  if (!GeneratedContentExists()) GTEST_SKIP() << "generated planet content not built";
  engine::ApplicationOptions ao;
  ao.headless = true;
  ao.dt = 1.0f / 60.0f;
  ao.vsync = false;
  engine::Application app(ao);
  ASSERT_TRUE(app.ok()) << app.error();
  SetUpScenarioScene("");
  GameScreenManagers screen = AddGameScreenManagers(engine::Camera::main()->sceneObject());
  ASSERT_TRUE(screen.input && screen.camera && screen.weapons);

  // The shipped session: the camera settles on the widest zoom, key 1 picks the meteor, two
  // throws press on Terra (the view's centre) and drag to the right, so the rock comes in from
  // the left along the drag; then the small asteroid Pebble takes six throws until it breaks.
  auto script = std::make_unique<engine::ScriptedInput>();
  std::string error;
  ASSERT_TRUE(script->LoadFile(std::string(VC_SOURCE_DIR) + "/assets/weapons/meteor_session.json", error)) << error;
  app.input().SetScript(std::move(script));
  app.engine().Step(ao.dt);
  const BodyState before = Body("Terra");
  ASSERT_GT(before.density, 0.0);
  const size_t pebbleChunksBefore = ChunkCount("Pebble");
  constexpr int kFirstThrow = 100, kSpacing = 150, kThrows = 8;

  int launched = 0;
  bool sawFlight = false;
  BodyState afterTerra;
  const BodyState pebbleBefore = Body("Pebble");
  const int frames = kFirstThrow + kThrows * kSpacing;
  for (int frame = 1; frame < frames; ++frame) {
    app.engine().Step(ao.dt);
    std::vector<Quillon::Weapons::Meteor*> meteors;
    app.engine().FindObjectsOfType(meteors);
    for (auto* m : meteors) {
      if (m->name() != "Meteor" || !m->isActive) continue;
      sawFlight = true;
      EXPECT_GT(Quillon::Weapons::WeaponWorld::Get().Velocity(m->sceneObject()).x, 0.0f) << "flies along the drag";
    }
    if (frame == kFirstThrow + 20) {
      EXPECT_NEAR(CameraControl::OrthographicSize(), 200.0f, 0.5f);
      launched = static_cast<int>(screen.weapons->_activeWeaponsInScene.size());
    }
    if (frame == kFirstThrow + 2 * kSpacing) afterTerra = Body("Terra");
  }
  EXPECT_EQ(Quillon::Weapons::WeaponController::_selectedWeapon->name(), "Meteor") << "key 1 picks the meteor";
  EXPECT_EQ(launched, 1) << "one release, one rock";
  EXPECT_TRUE(sawFlight);
  EXPECT_LT(afterTerra.density, before.density) << "the throws carved Terra";
  EXPECT_LT(Body("Pebble").density, pebbleBefore.density);
  EXPECT_GT(ChunkCount("Pebble"), pebbleChunksBefore) << "enough throws knock pieces loose";
  std::printf("Terra density %.1f -> %.1f; Pebble density %.1f -> %.1f, chunks %zu -> %zu\n", before.density,
              afterTerra.density, pebbleBefore.density, Body("Pebble").density, pebbleChunksBefore,
              ChunkCount("Pebble"));
}

}  // namespace
