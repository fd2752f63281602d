#pragma once
// Boots the engine with the game's scenes and runs it.
#include "game/content/CommandLine.h"

namespace engine {
class Engine;
}

namespace Quillon::Core {

// Registers the game's scenes ("Menu", "Game") on the engine.
void RegisterScenes(engine::Engine& engine);
// Runs the game as the command line asks; returns the process exit code.
int RunGame(const CommandLine& cl);

}  // namespace Quillon::Core
