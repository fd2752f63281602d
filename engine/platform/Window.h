#pragma once
// The game window: SDL2, resizable, high-DPI aware, with an OpenGL 3.3 core context (or
// OpenGL ES 3.0 where desktop GL is missing). F11 and Alt+Enter toggle fullscreen.
#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowConfig {
  std::string title = "Voidcarver";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;
};

class Window {
 public:
  // The message shown when no window can be opened.
  static constexpr const char* kNoDisplayMessage = "no display: run with --headless, or set SDL_VIDEODRIVER=offscreen";

  // Initialises SDL video and opens the window; null with `error` set when that fails.
  static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Present();
  glm::ivec2 sizeInPoints() const;
  glm::ivec2 sizeInPixels() const;
  float pixelDensity() const;
  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  // True when swaps wait for the display (else the application paces frames itself).
  bool vsync() const { return vsync_; }
  bool es() const { return es_; }

  // Window events: resize, fullscreen keys, close. Returns true when the player asked to quit.
  bool HandleEvent(const SDL_Event& e);

  SDL_Window* sdl() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool vsync_ = false;
  bool es_ = false;
};

}  // namespace engine
