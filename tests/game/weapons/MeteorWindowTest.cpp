// The same throw in a real window (SDL's offscreen driver on Mesa), driven through SDL's own
// event queue: key 1, a press on Terra, a drag to the right and a release.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Application.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "game/content/Planets.h"
#include "game/content/ScenarioSession.h"
#include "game/input/CameraControl.h"
#include "game/flow/GameScreenSetup.h"
#include "game/voxel/VoxelSpawner.h"
#include "game/weapons/WeaponController.h"

void PinLoadedLibraries();  // tests/engine/render/LeakSuppressions.cpp

namespace {

// Adds up the density grid of the first spawner with this name, in double so that small carvings
// are not lost in float rounding. It gives 0 for an unknown body too, which is why the test first
// asserts a positive sum.
double DensityOf(const std::string& body) {
  std::vector<VoxelSpawner*> spawners;
  engine::Engine::Get().FindObjectsOfType(spawners);
  for (VoxelSpawner* s : spawners)
    if (s->objectName == body) {
      double sum = 0.0;
      for (float d : s->grid.density) sum += d;
      return sum;
    }
  return 0.0;
}

// SDL window points from the top left, as a mouse would report them.
void PushMouse(Uint32 type, int x, int y) {
  // SDL_Event is a union, so just the member that matches the type is filled in; the rest stays
  // zero.
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
  }
  // SDL copies the event into its queue, so a local variable is enough.
  SDL_PushEvent(&e);
}

// Sets the keycode but no scancode, so the key is recognisable by its symbol alone.
void PushKey(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

TEST(MeteorWindow, SdlEventsThrowAMeteorThatCarvesThePlanet) {
  // SDL reads the driver when video starts, so this must precede the Application. The final 0
  // keeps a driver already chosen in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!std::filesystem::exists(Planets::GeneratedPlanetFolder() + "/rocky_256_map.png"))
    GTEST_SKIP() << "generated planet content not built";
  engine::ApplicationOptions ao;
  ao.headless = false;
  ao.hiddenWindow = true;
  ao.dt = 1.0f / 60.0f;
  ao.vsync = false;
  ao.width = 1280;
  ao.height = 720;
  engine::Application app(ao);
  if (!app.ok()) GTEST_SKIP() << "no GL window on this machine: " << app.error();
  PinLoadedLibraries();
  SetUpScenarioScene("");
  AddGameScreenManagers(engine::Camera::main()->sceneObject());
  for (int i = 0; i < 90; ++i) app.engine().Step(ao.dt);  // the camera settles on the widest zoom
  const double before = DensityOf("Terra");
  ASSERT_GT(before, 0.0);

  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  // Taken after the zoom has settled, because the same world point would land on other pixels at
  // another zoom.
  const glm::vec3 terra = cam->WorldToScreenPoint(glm::vec3(0.0f));
  // Screen pixels (bottom left) to window points (top left); the offscreen window has no scaling.
  const int x = static_cast<int>(terra.x) + 40;
  // Flips the axis: in a window 720 high, a screen y of 400 becomes 320.
  const int y = ao.height - static_cast<int>(terra.y);
  PushKey(SDL_KEYDOWN, SDLK_1);
  // A step between key down and key up lets one frame see the key held.
  app.engine().Step(ao.dt);
  PushKey(SDL_KEYUP, SDLK_1);
  PushMouse(SDL_MOUSEMOTION, x, y);
  app.engine().Step(ao.dt);
  PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
  app.engine().Step(ao.dt);
  // Ten moves of 22 points, one a frame, end at x + 220, the point where the button is released.
  for (int i = 1; i <= 10; ++i) {
    PushMouse(SDL_MOUSEMOTION, x + 22 * i, y);
    app.engine().Step(ao.dt);
  }
  PushMouse(SDL_MOUSEBUTTONUP, x + 220, y);
  app.engine().Step(ao.dt);
  ASSERT_NE(Quillon::Weapons::WeaponController::_selectedWeapon, nullptr) << "key 1 picks the meteor";
  ASSERT_TRUE(Quillon::Weapons::WeaponController::instanceExists());
  // Counted right after the release, before the rock has had time to strike and be removed.
  EXPECT_EQ(Quillon::Weapons::WeaponController::instance()->_activeWeaponsInScene.size(), 1u) << "the release threw one";

  const std::string dir = std::string(VC_BINARY_DIR) + "/weapon_shots";
  std::filesystem::create_directories(dir);
  // 150 frames are 2.5 s of game time; the flight picture is taken after 61 of them, about one
  // second in.
  for (int frame = 0; frame < 150; ++frame) {
    app.engine().Step(ao.dt);
    if (frame == 60) {
      EXPECT_TRUE(app.SaveScreenshot(dir + "/meteor_flight.png"));
    }
    if (app.window()) app.window()->Present();
  }
  EXPECT_TRUE(app.SaveScreenshot(dir + "/meteor_crater.png"));
  EXPECT_LT(DensityOf("Terra"), before) << "the throw carved Terra";
}

}  // namespace
