#include "game/content/GameSetup.h"

#include <cstdio>

#include "engine/core/Core.h"
#include "game/content/GameInfo.h"
#include "game/foundation/ObjectPoolManager.h"

namespace Quillon::Core {
namespace {

void BuildGameScene(engine::Scene&) {
  engine::SceneObject::Create("ObjectPoolManager")->AddComponent<Utilities::ObjectPoolManager>();
}

int RunHeadless(const CommandLine& cl) {
  engine::Engine engine;
  RegisterScenes(engine);
  engine.scenes().LoadScene("Game");
  const int frames = cl.frames >= 0 ? cl.frames : 600;
  for (int i = 0; i < frames; ++i) engine.Step(cl.dt);
  std::printf("voidcarver %s: ran %d frames of '%s' (%.2f s of game time), %zu objects, %zu components\n",
              std::string(GameVersion()).c_str(), frames, engine.scenes().activeSceneName().c_str(),
              engine::Time::time(), engine.objectCount(), engine.componentCount());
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
