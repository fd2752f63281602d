/*
 * Registers the game's scene and runs it for a fixed number of frames without a window. RunGame
 * hands a headless command line to RunHeadless and otherwise prints a message and returns 1.
 * RunHeadless opens the log and preferences before it makes the engine, and registers the scenes
 * before it loads "Game" by name.
 */
#include "game/content/GameSetup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Core.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "game/content/GameInfo.h"
#include "game/foundation/ObjectPoolManager.h"

namespace Quillon::Core {
namespace {

void BuildGameScene(engine::Scene&) {
  engine::SceneObject::Create("ObjectPoolManager")->AddComponent<Utilities::ObjectPoolManager>();
}

// The log file and the preferences store live in the player's data folder. Headless runs
// keep their preferences in memory unless a store is named, so scripted runs never touch
// the player's settings.
void OpenPlayerFiles(bool headless) {
  // With an error code the call doesn't throw, and a folder that already exists is no error. If
  // the folder can't be made, the log is not started and the run goes on.
  std::error_code ec;
  const std::filesystem::path data = engine::Paths::UserDataDirectory();
  std::filesystem::create_directories(data, ec);
  if (!ec) engine::Log::Initialise((data / "voidcarver.log").string());
  const bool named = std::getenv("VOIDCARVER_PREFS") != nullptr;
  engine::Preferences::OpenShared(headless && !named ? engine::Preferences::kInMemory : std::string());
}

int RunHeadless(const CommandLine& cl) {
  OpenPlayerFiles(true);
  engine::Engine engine;
  RegisterScenes(engine);
  engine.scenes().LoadScene("Game");
  // A negative count means 600 frames, which is 10 seconds at a dt of 1/60; an explicit 0 steps
  // nothing.
  const int frames = cl.frames >= 0 ? cl.frames : 600;
  for (int i = 0; i < frames; ++i) engine.Step(cl.dt);
  std::printf("voidcarver %s: ran %d frames of '%s' (%.2f s of game time), %zu objects, %zu components\n",
              std::string(GameVersion()).c_str(), frames, engine.scenes().activeSceneName().c_str(),
              engine::Time::time(), engine.objectCount(), engine.componentCount());
  engine::Preferences::CloseShared();
  return 0;
}

}  // namespace

void RegisterScenes(engine::Engine& engine) { engine.scenes().RegisterScene("Game", BuildGameScene); }

int RunGame(const CommandLine& cl) {
  if (cl.headless) return RunHeadless(cl);
  std::fputs("voidcarver: the windowed game is not available in this build; run with --headless\n", stderr);
  return 1;
}

}  // namespace Quillon::Core
