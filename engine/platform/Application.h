#pragma once
// The application: builds the engine with its systems (input; rendering on the GL device in
// a window, or on the null device with --headless), runs the frame loop and presents.
//
// Options: --headless           null device, no window, no SDL input
//          --frames N           stop after N frames
//          --dt S               fixed frame time step in seconds (else the real clock)
//          --screenshot PATH    save the last rendered frame as PNG when the loop ends
//          --input PATH         play a scripted input timeline (see ScriptedInput.h)
//          --width W --height H window size in points
//          --no-vsync
// Unknown options are left for the game (unknownOptions()).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Window;
class RenderSystem;
class InputSystem;
class DebugOverlay;

struct ApplicationOptions {
  bool headless = false;
  int frames = -1;
  float dt = -1.0f;
  std::string screenshot;
  std::string inputScript;
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool hiddenWindow = false;
  bool fullscreen = false;
  // A window with a fixed step still waits out each frame's share of the target rate (a
  // player's session being recorded), instead of running flat out as scripted runs do.
  bool paceFixedStep = false;
  std::vector<std::string> unknown;
};

struct ApplicationConfig {
  std::string title = "Voidcarver";
  EngineConfig engine;
  float targetFrameRate = 60.0f;
};

class Application {
 public:
  Application(int argc, char** argv, ApplicationConfig config = {});
  Application(ApplicationOptions options, ApplicationConfig config = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // False when the window or the options failed; error() says why, Run() returns 1.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const ApplicationOptions& options() const { return options_; }

  Engine& engine() { return *engine_; }
  RenderSystem& render() { return *render_; }
  InputSystem& input() { return *input_; }
  DebugOverlay& overlay() { return *overlay_; }
  Window* window() { return window_.get(); }

  // Runs frames until Quit, a closed window or --frames. `beforeFrame` runs before each
  // engine frame. Returns the process exit code.
  int Run(const std::function<void(Application&)>& beforeFrame = {});
  void Quit() { quit_ = true; }
  uint64_t framesRun() const { return frames_; }

  // Writes the back buffer as PNG; false (logged) on failure.
  bool SaveScreenshot(const std::string& path);

  static ApplicationOptions ParseOptions(int argc, char** argv, std::string& error);

 private:
  void Build();

  ApplicationOptions options_;
  ApplicationConfig config_;
  std::string error_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Engine> engine_;
  RenderSystem* render_ = nullptr;
  InputSystem* input_ = nullptr;
  std::unique_ptr<DebugOverlay> overlay_;
  uint64_t frames_ = 0;
  bool quit_ = false;
};

// Opens the application with `options`, shows the renderer's test background and runs it;
// the game's entry point uses it for the windowed mode until the game scene is wired in.
// Returns the process exit code (1 with the reason on stderr when no window opens).
int RunTestBackground(const ApplicationOptions& options);

}  // namespace engine
