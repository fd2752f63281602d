/*
 * Parses the command line, builds the window, render device and engine, and runs the frame loop.
 * Build picks a NullDevice when headless, or opens a window and puts a GLDevice in it, and then
 * hands the device to the render system. input_ and render_ are plain pointers into systems that
 * engine_ owns. Failures during setup are left as text in error_, which Run prints before
 * returning 1. Run steps the engine, takes a screenshot if one is asked for, presents and paces
 * the frame.
 */
#include "engine/platform/Application.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/codec/Png.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Window.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/GLDevice.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/TestBackground.h"
#include "engine/ui/Screen.h"

namespace engine {

ApplicationOptions Application::ParseOptions(int argc, char** argv, std::string& error) {
  ApplicationOptions o;
  // Takes the argument after the option and moves i onto it, so the loop does not read it again as
  // an option. For "--frames 120" at i = 1, i becomes 2 and the loop goes on at 3. At the end of
  // the list it sets error and returns null, and the field keeps its default.
  auto value = [&](int& i) -> const char* {
    if (i + 1 >= argc) {
      error = std::string(argv[i]) + " needs a value";
      return nullptr;
    }
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = nullptr;
    if (a == "--headless") o.headless = true;
    else if (a == "--no-vsync") o.vsync = false;
    else if (a == "--frames") { if ((v = value(i))) o.frames = std::atoi(v); }
    else if (a == "--dt") { if ((v = value(i))) o.dt = static_cast<float>(std::atof(v)); }
    else if (a == "--screenshot") { if ((v = value(i))) o.screenshot = v; }
    else if (a == "--input") { if ((v = value(i))) o.inputScript = v; }
    else if (a == "--width") { if ((v = value(i))) o.width = std::atoi(v); }
    else if (a == "--height") { if ((v = value(i))) o.height = std::atoi(v); }
    else o.unknown.push_back(a);
    if (!error.empty()) break;
  }
  // Also catches sizes that are not numbers, since atoi turns them into 0.
  if (error.empty() && (o.width <= 0 || o.height <= 0)) error = "--width and --height must be positive";
  return o;
}

Application::Application(int argc, char** argv, ApplicationConfig config) : config_(std::move(config)) {
  options_ = ParseOptions(argc, argv, error_);
  if (error_.empty()) Build();
}

Application::Application(ApplicationOptions options, ApplicationConfig config)
    : options_(std::move(options)), config_(std::move(config)) {
  Build();
}

Application::~Application() {
  // The overlay was built on the render system that the engine owns, so it is released before the
  // engine.
  overlay_.reset();
  engine_.reset();  // the device goes before the GL context it lives in
  window_.reset();
}

void Application::Build() {
  const std::filesystem::path assets = Paths::AssetsDirectory();
  if (!assets.empty()) Shader::SetAssetRoot(assets.string());

  std::unique_ptr<RenderDevice> device;
  if (options_.headless) {
    Screen::SetSize(options_.width, options_.height);
    device = std::make_unique<NullDevice>(options_.width, options_.height);
  } else {
    WindowConfig wc;
    wc.title = config_.title;
    wc.width = options_.width;
    wc.height = options_.height;
    wc.vsync = options_.vsync;
    wc.hidden = options_.hiddenWindow;
    wc.fullscreen = options_.fullscreen;
    window_ = Window::Open(wc, error_);
    // Window::Open was given error_ for its message. Returning here leaves engine_, input_,
    // render_ and overlay_ unset, so they must not be used after a failed open.
    if (!window_) return;
    const glm::ivec2 px = window_->sizeInPixels();
    device = std::make_unique<GLDevice>(px.x, px.y);
  }
  ui::Screen::Set(glm::vec2(Screen::width(), Screen::height()), window_ ? window_->pixelDensity() : 1.0f);

  engine_ = std::make_unique<Engine>(config_.engine);
  input_ = &engine_->AddSystem(std::make_unique<InputSystem>(!options_.headless));
  render_ = &engine_->AddSystem(std::make_unique<RenderSystem>(std::move(device)));
  overlay_ = std::make_unique<DebugOverlay>(*render_);

  if (window_) {
    input_->SetWindowSize(window_->sizeInPoints(), window_->sizeInPixels());
    // The handler captures this, so the Application must stay at the same address while the input
    // system can call it. Sizes are refreshed on any window event, after the window itself has
    // handled it.
    input_->onSdlEvent = [this](const SDL_Event& e) {
      if (window_->HandleEvent(e)) quit_ = true;
      if (e.type == SDL_WINDOWEVENT) {
        input_->SetWindowSize(window_->sizeInPoints(), window_->sizeInPixels());
        ui::Screen::Set(glm::vec2(Screen::width(), Screen::height()), window_->pixelDensity());
      }
    };
  }
  if (!options_.inputScript.empty()) {
    auto script = std::make_unique<ScriptedInput>();
    std::string err;
    if (!script->LoadFile(options_.inputScript, err)) {
      error_ = "input script: " + err;
      return;
    }
    input_->SetScript(std::move(script));
  }
}

bool Application::SaveScreenshot(const std::string& path) {
  RenderDevice& d = render_->device();
  codec::Image image;
  image.width = static_cast<uint32_t>(Screen::width());
  image.height = static_cast<uint32_t>(Screen::height());
  std::vector<uint8_t> rows(static_cast<size_t>(image.width) * image.height * 4);
  d.ReadPixels({}, {0, 0, Screen::width(), Screen::height()}, TextureFormat::RGBA8, rows.data());
  // GL rows run bottom-up, PNG rows top-down.
  image.rgba.resize(rows.size());
  const size_t stride = static_cast<size_t>(image.width) * 4;
  // With a height of 4, output row 0 is copied from row 3 and row 3 from row 0; a width of 2 gives
  // a stride of 8 bytes.
  for (uint32_t y = 0; y < image.height; ++y)
    std::copy_n(&rows[(image.height - 1 - y) * stride], stride, &image.rgba[y * stride]);
  auto png = codec::PngEncode(image);
  if (!png) {
    Log::Error("screenshot: {}", png.Error());
    return false;
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.Value().data()), static_cast<std::streamsize>(png.Value().size()));
  // One check covers both steps: if the file could not be opened, the stream is already failed and
  // the write does nothing.
  if (!out) {
    Log::Error("screenshot: cannot write {}", path);
    return false;
  }
  Log::Info("screenshot saved to {}", path);
  return true;
}

int Application::Run(const std::function<void(Application&)>& beforeFrame) {
  if (!ok()) {
    std::fprintf(stderr, "%s\n", error_.c_str());
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  // The floor of 1 prevents a division by zero and caps the budget at one second; a rate of 50
  // gives 20 ms.
  const auto frameBudget = std::chrono::duration<double>(1.0 / std::max(1.0f, config_.targetFrameRate));
  auto last = Clock::now();
  bool shotTaken = false;
  while (!quit_ && !engine_->quitRequested() && (options_.frames < 0 || frames_ < static_cast<uint64_t>(options_.frames))) {
    const auto start = Clock::now();
    const float real = std::chrono::duration<float>(start - last).count();
    last = start;
    // A fixed step wins over measured time. On the first frame last was set just before the loop,
    // so the measured time would be close to zero and 1/60 s is used instead.
    const float dt = options_.dt > 0.0f ? options_.dt : (frames_ == 0 ? 1.0f / 60.0f : real);
    if (beforeFrame) beforeFrame(*this);
    // A fixed step is a scripted or recorded run: real time follows it too, so menus, fades
    // and transitions repeat frame for frame.
    engine_->Step(dt, frames_ == 0 || options_.dt > 0.0f ? dt : real);
    ++frames_;
    if (Input::GetKeyDown(KeyCode::F3)) overlay_->Toggle();

    // frames_ has already been counted up, so with a limit of 3 this is true during the third
    // pass. A negative limit means no limit.
    const bool lastFrame = options_.frames >= 0 && frames_ >= static_cast<uint64_t>(options_.frames);
    // The pixels are read before Present, because the back buffer is undefined after a swap.
    if (!options_.screenshot.empty() && (lastFrame || quit_)) {
      if (!SaveScreenshot(options_.screenshot)) return 1;
      shotTaken = true;
    }
    if (window_) {
      window_->Present();
      // A frame that ends early is paced to the target rate: without vsync, and where a driver
      // takes vsync but does not wait (the offscreen one), the loop would spin a core. Fixed-step
      // and headless runs go flat out.
      if (options_.dt <= 0.0f || options_.paceFixedStep) {
        // Counted from the start of the frame, so stepping and presenting are included: with a 20
        // ms budget, a frame that took 5 ms sleeps for 15 ms.
        const auto spent = Clock::now() - start;
        if (spent < frameBudget) std::this_thread::sleep_for(frameBudget - spent);
      }
    }
  }
  // Reached without a shot when the engine's own quit request ended the loop, or when no frame
  // ran, as with "--frames 0". A failed save makes the exit code 1.
  if (!options_.screenshot.empty() && !shotTaken && !SaveScreenshot(options_.screenshot)) return 1;
  return 0;
}

int RunTestBackground(const ApplicationOptions& options) {
  Application app(options);
  // Skipped when setup failed; Run is still called, since it prints the error and supplies the
  // exit code.
  if (app.ok()) BuildTestBackground();
  return app.Run();
}

}  // namespace engine
