// The voidcarver executable: parses options and runs the game, windowed or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "game/flow/CommandLine.h"
#include "game/foundation/GameInfo.h"
#include "game/flow/GameSetup.h"

int main(int argc, char** argv) {
  using namespace Quillon::Core;
  // Skips the program name at argv[0].
  CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // Help is tested before errors, so a command line with both still prints the help and returns 0;
  // errors alone return 2 and the game never starts.
  if (cl.help) {
    std::fputs(CommandLineHelp().c_str(), stdout);
    return 0;
  }
  if (!cl.errors.empty()) {
    for (const auto& e : cl.errors) std::fprintf(stderr, "voidcarver: %s\n", e.c_str());
    std::fputs("Try 'voidcarver --help'.\n", stderr);
    return 2;
  }
  return RunGame(cl);
}
