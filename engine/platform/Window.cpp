/*
 * Opens an SDL window with an OpenGL context and keeps the shared Screen values in step with it.
 * Open starts SDL video, creates the window, tries contexts until one works, then publishes size,
 * DPI and fullscreen state to Screen. From then on HandleEvent takes SDL events: size changes
 * refresh Screen, the fullscreen keys end in SetFullscreen, and a true result tells the caller to
 * quit.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
void* CreateContext(SDL_Window* w, bool es) {
  // SDL reads these attributes when it creates the context, so every attempt sets them again;
  // otherwise the ES attempt would inherit the core profile and version.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  return SDL_GL_CreateContext(w);
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string(kNoDisplayMessage) + " (" + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* w = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                   config.height, flags);
  if (!w) {
    // The error text is copied before the subsystem shuts down, while SDL still holds the reason
    // for this failure.
    error = std::string(kNoDisplayMessage) + " (" + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // From here the Window owns w, so returning without a context lets the destructor destroy it and
  // quit SDL video.
  auto window = std::unique_ptr<Window>(new Window());
  window->window_ = w;
  // Four samples smooth the planets' edges up close; a driver that has none gets a context
  // without them.
  for (const int samples : {4, 0}) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    window->context_ = CreateContext(w, false);
    window->es_ = false;
    // The order is 3.3 core then ES 3.0 with four samples, then the same pair with none.
    if (!window->context_) {
      window->context_ = CreateContext(w, true);
      window->es_ = true;
    }
    if (window->context_) break;
  }
  if (!window->context_) {
    error = std::string("no OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w, window->context_);
  // True only when vsync was requested and SDL accepted the interval; after a refusal the
  // application has to pace frames itself.
  window->vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!config.vsync) SDL_GL_SetSwapInterval(0);
  window->fullscreen_ = config.fullscreen;
  const glm::ivec2 px = window->sizeInPixels();
  Screen::SetSize(px.x, px.y);
  // A window 1280 points wide with 2560 drawable pixels has density 2 and reports 192 DPI.
  Screen::SetDpi(96.0f * window->pixelDensity());
  Screen::SetFullScreenFlag(window->fullscreen_);
  Log::Info("window {}x{} pixels, GL {}", px.x, px.y, window->es_ ? "ES 3.0" : "3.3 core");
  return window;
}

Window::~Window() {
  // The context goes before the window it was made for; it is null when Open found none.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

glm::ivec2 Window::sizeInPoints() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::sizeInPixels() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

float Window::pixelDensity() const {
  const glm::ivec2 pt = sizeInPoints(), px = sizeInPixels();
  // A width of zero points gives density 1 instead of a division by zero.
  return pt.x > 0 ? static_cast<float>(px.x) / static_cast<float>(pt.x) : 1.0f;
}

void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warn("fullscreen switch failed: {}", SDL_GetError());
    return;
  }
  // Reached only after SDL made the switch, so a failure leaves both flags at the old state.
  fullscreen_ = on;
  Screen::SetFullScreenFlag(on);
}

bool Window::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: return true;
    // Phones end a backgrounded app without a quit: whatever was set must reach the disk now.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_TERMINATING:
      if (auto saved = Preferences::Shared().Save(); !saved) Log::Warn("preferences not saved: {}", saved.Error());
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        const glm::ivec2 px = sizeInPixels();
        Screen::SetSize(px.x, px.y);
        Screen::SetDpi(96.0f * pixelDensity());
      } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        return true;
      }
      return false;
    case SDL_KEYDOWN:
      // A held key sends repeats, which would flip fullscreen back and forth.
      if (e.key.repeat) return false;
      if (e.key.keysym.sym == SDLK_F11 ||
          (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0))
        ToggleFullscreen();
      return false;
    default: return false;
  }
}

}  // namespace engine
