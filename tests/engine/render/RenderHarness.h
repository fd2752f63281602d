#pragma once
// Builds an engine with a render system on the GL device (a hidden window on SDL's offscreen
// driver, Mesa's software renderer) or on the null device.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/codec/Png.h"
#include "engine/core/Core.h"
#include "engine/render/GLDevice.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"

// Keeps the GL driver loaded after SDL lets go of it, so leak reports can name it.
void PinLoadedLibraries();

struct RenderHarness {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<engine::Engine> engine;
  engine::RenderSystem* render = nullptr;

  // Empty on success; else why the GL context could not be made.
  std::string OpenGL(int width = 64, int height = 64, bool es = false) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("SDL video: ") + SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return std::string("window: ") + SDL_GetError();
    context = SDL_GL_CreateContext(window);
    if (!context) return std::string(es ? "GLES 3.0" : "GL 3.3") + " context: " + SDL_GetError();
    SDL_GL_MakeCurrent(window, context);
    PinLoadedLibraries();
    engine::Screen::SetSize(width, height);
    Build(std::make_unique<engine::GLDevice>(width, height));
    return {};
  }

  void OpenNull(int width = 64, int height = 64) {
    engine::Screen::SetSize(width, height);
    Build(std::make_unique<engine::NullDevice>(width, height));
  }

  // The back buffer as an opaque image, top row first.
  engine::codec::Image ReadBackBuffer(int width, int height) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    render->device().ReadPixels({}, {0, 0, width, height}, engine::TextureFormat::RGBA8, rows.data());
    engine::codec::Image img;
    img.width = static_cast<uint32_t>(width);
    img.height = static_cast<uint32_t>(height);
    img.rgba.resize(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
      std::copy_n(&rows[static_cast<size_t>(height - 1 - y) * stride], stride, &img.rgba[static_cast<size_t>(y) * stride]);
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
  }

  // Writes the back buffer as an opaque PNG (top row first); false when it cannot.
  bool SaveBackBuffer(int width, int height, const std::filesystem::path& path) {
    return SaveImage(ReadBackBuffer(width, height), path);
  }

  static bool SaveImage(const engine::codec::Image& img, const std::filesystem::path& path) {
    auto png = engine::codec::PngEncode(img);
    if (!png.IsOk()) return false;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.Value().data()), static_cast<std::streamsize>(png.Value().size()));
    return static_cast<bool>(out);
  }

  ~RenderHarness() {
    engine.reset();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (window || context) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

 private:
  void Build(std::unique_ptr<engine::RenderDevice> device) {
    engine::Shader::SetAssetRoot(VC_SOURCE_DIR "/assets");
    engine = std::make_unique<engine::Engine>();
    render = &engine->AddSystem(std::make_unique<engine::RenderSystem>(std::move(device)));
  }
};

#define VC_OPEN_GL_OR_SKIP(harness, ...)                                  \
  do {                                                                    \
    const std::string why = (harness).OpenGL(__VA_ARGS__);                \
    if (!why.empty()) GTEST_SKIP() << "no GL context on this machine: " << why; \
  } while (0)
