#pragma once
// Options of the voidcarver binary.
#include <optional>
#include <string>
#include <vector>

namespace Quillon::Core {

struct CommandLine {
  bool help = false;
  bool headless = false;
  int frames = -1;       // -1: run until the window closes (headless: 600)
  float dt = -1.0f;      // -1: the real clock in a window, 1/60 s headless
  std::string scenario;  // a scenario JSON file
  std::string script;    // a scripted input / command timeline
  std::string report;    // where to write the JSON report at the end
  std::string screenshot;
  int width = 1280, height = 720;  // window size in points
  bool sizeGiven = false;          // --width or --height was on the command line
  std::string record;              // where to write this session's input as a replay script
  bool vsync = true;
  bool fullscreen = false;
  // "menu" or "game"; empty: the menu, or the game when a scenario or script is given.
  std::string start;
  std::string language;  // a Language name to show this run in; the stored choice is left as it was
  std::string timings;   // where to write each frame's cost by phase, as CSV
  std::vector<std::string> errors;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
// Adds an error when a file the options name cannot be read (the scenario).
void CheckCommandLineFiles(CommandLine& c);
std::string CommandLineHelp();

}  // namespace Quillon::Core
