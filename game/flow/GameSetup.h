#pragma once
// Boots the engine with the game's scenes and runs it.
#include "game/flow/CommandLine.h"

namespace Quillon::Core {

// Runs the game as the command line asks; returns the process exit code.
int RunGame(const CommandLine& cl);

}  // namespace Quillon::Core
