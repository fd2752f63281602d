#pragma once
// Boots the engine with the game's scenes and runs it.
#include "game/flow/CommandLine.h"
#include "game/flow/GameScenes.h"
#include "game/flow/SceneController.h"

namespace engine {
class Application;
}

namespace Quillon::Core {

// What every run of the game sets up on its application (physics, sound, graphics quality, the
// two scenes and the scene controller), then opens `first`. Tests start the game the same way.
void StartGame(engine::Application& app, const SceneManagement::GameSceneOptions& scenes,
               SceneManagement::SceneName first);

// Runs the game as the command line asks; returns the process exit code.
int RunGame(const CommandLine& cl);

}  // namespace Quillon::Core
