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
#include "game/input/GameScreenSetup.h"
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

struct Drag {
  glm::vec2 from, to;  // screen pixels
};

// Pointer timeline: key 1 picks the meteor, then each throw presses at `from`, drags over ten
// frames to `to` and lets go; throws start every `spacing` frames.
std::string ThrowScript(const std::vector<Drag>& throws, int spacing) {
  Json events = Json::array();
  events.push_back({{"frame", 1}, {"type", "keydown"}, {"key", "Alpha1"}});
  events.push_back({{"frame", 2}, {"type", "keyup"}, {"key", "Alpha1"}});
  for (size_t t = 0; t < throws.size(); ++t) {
    const glm::vec2 from = throws[t].from, to = throws[t].to;
    const int f = 10 + static_cast<int>(t) * spacing;
    events.push_back({{"frame", f}, {"type", "down"}, {"button", 0}, {"x", from.x}, {"y", from.y}});
    for (int i = 1; i <= 10; ++i) {
      const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / 10.0f);
      events.push_back({{"frame", f + i}, {"type", "move"}, {"x", p.x}, {"y", p.y}});
    }
    events.push_back({{"frame", f + 12}, {"type", "up"}, {"button", 0}, {"x", to.x}, {"y", to.y}});
  }
  return Json{{"events", events}}.dump();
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

// Centre of the first chunk of a body (its spawner's name), world units.
glm::vec2 ChunkCentre(const std::string& body) {
  std::vector<VoxelObject*> chunks;
  engine::Engine::Get().FindObjectsOfType(chunks);
  for (VoxelObject* c : chunks)
    if (c->spawner && c->spawner->objectName == body && c->customCollider) return c->customCollider->bounds().centre;
  ADD_FAILURE() << "no chunk of " << body;
  return glm::vec2(0.0f);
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
  GameScreenManagers screen = AddGameScreenManagers();
  ASSERT_TRUE(screen.input && screen.camera && screen.weapons);

  // The scenario opens wider than the widest zoom; let the camera settle first.
  for (int i = 0; i < 90; ++i) app.engine().Step(ao.dt);
  EXPECT_NEAR(CameraControl::OrthographicSize(), 200.0f, 0.5f);
  const BodyState before = Body("Terra");
  ASSERT_GT(before.density, 0.0);
  const size_t pebbleChunksBefore = ChunkCount("Pebble");

  // Two throws press on Terra and drag to the right, so the rock comes in from the left along
  // the drag; then the small asteroid Pebble takes six throws until it comes apart.
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  auto screenOf = [&](glm::vec2 world) { return glm::vec2(cam->WorldToScreenPoint(glm::vec3(world, 0.0f))); };
  const glm::vec2 terra = screenOf(ChunkCentre("Terra"));
  const glm::vec2 pebble = screenOf(ChunkCentre("Pebble"));
  std::vector<Drag> throws = {{terra + glm::vec2(40, 0), terra + glm::vec2(260, 10)},
                              {terra + glm::vec2(40, 20), terra + glm::vec2(260, 20)}};
  for (int i = 0; i < 6; ++i) throws.push_back({pebble, pebble + glm::vec2(200, 0)});
  constexpr int kSpacing = 150;
  auto script = std::make_unique<engine::ScriptedInput>();
  std::string error;
  ASSERT_TRUE(script->Parse(ThrowScript(throws, kSpacing), error)) << error;
  app.input().SetScript(std::move(script));

  int launched = 0;
  bool sawFlight = false;
  BodyState afterTerra;
  const BodyState pebbleBefore = Body("Pebble");
  const int frames = 10 + static_cast<int>(throws.size()) * kSpacing;
  for (int frame = 1; frame < frames; ++frame) {
    app.engine().Step(ao.dt);
    std::vector<Quillon::Weapons::Meteor*> meteors;
    app.engine().FindObjectsOfType(meteors);
    for (auto* m : meteors) {
      if (m->name() != "Meteor" || !m->isActive) continue;
      sawFlight = true;
      EXPECT_GT(Quillon::Weapons::WeaponWorld::Get().Velocity(m->sceneObject()).x, 0.0f) << "flies along the drag";
    }
    if (frame == 30) launched = static_cast<int>(screen.weapons->_activeWeaponsInScene.size());
    if (frame == 10 + 2 * kSpacing) afterTerra = Body("Terra");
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
