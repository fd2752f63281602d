#pragma once
// Running a scenario: what the voxel world needs in a scene (physics world, collision
// dispatch, a main camera) and a complete run with scripted commands, screenshots and the
// report, windowed or headless.
#include <functional>
#include <string>
#include <vector>

#include "game/content/Scenario.h"

// Adds to the running engine what the scenario's bodies rely on (a 2D physics world when the
// engine has none, the CollisionController, a main camera when there is none), then loads
// `scenarioPath` (the default test scenario when empty or unreadable, logged) and builds it.
ScenarioInstance SetUpScenarioScene(const std::string& scenarioPath);

struct ScenarioRunOptions {
  std::string scenario;  // empty: the default test scenario
  std::string script;    // impact / shatter timeline (ScriptCommands.h); empty: none
  std::string report;    // JSON report written after the last frame; empty: none
  int frames = 600;  // below 0: until the window is closed
  float dt = 1.0f / 60.0f;
  bool headless = true;  // null render device; otherwise a window (SDL_VIDEODRIVER=offscreen works)
  int width = 1280;
  int height = 720;
  // Frames after which the back buffer is saved as screenshotPrefix + frame + ".png".
  std::vector<int> screenshotFrames;
  std::string screenshotPrefix;
  // Called after every frame with its index (tests look at the world mid-run).
  std::function<void(int frame)> afterFrame;
};

// Returns the process exit code: 0, or 1 when the window, the script or the report failed.
int RunScenario(const ScenarioRunOptions& options);
