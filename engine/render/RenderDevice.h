#pragma once
// The render device: owns every GPU object and draws. Resources (textures, meshes, shaders)
// hold GpuIds into it and push their CPU-side state when it changes, so the same game code
// runs on the GL device and on the null device that draws nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/RenderTypes.h"

namespace engine {

class Material;

// A uniform source for one draw: the material's values win over the globals.
struct DrawCommand {
  GpuId program = 0;
  GpuId mesh = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;  // 0: the whole mesh
  glm::mat4 model{1.0f};
  glm::mat4 viewProjection{1.0f};
  const Material* material = nullptr;
  // Bound as "_MainTex" in place of the material's (sprites, particles, UI images).
  GpuId mainTexture = 0;
  BlendMode blend = BlendMode::Alpha;
};

struct DeviceStats {
  uint64_t drawCalls = 0;
  uint64_t textureUploads = 0;
  uint64_t meshUploads = 0;
  uint64_t passes = 0;
  void Reset() { *this = {}; }
};

class RenderDevice {
 public:
  virtual ~RenderDevice();

  // The device resources upload to; null when none is open (pure CPU tests).
  static RenderDevice* Current() { return current_; }
  // Bumped for every device made, so resources notice their GpuIds belong to a dead device.
  static uint32_t CurrentGeneration() { return generation_; }

  virtual bool isNull() const = 0;
  virtual std::string_view name() const = 0;

  virtual GpuId CreateTexture() = 0;
  virtual void UploadTexture(GpuId texture, int width, int height, TextureFormat format, const void* pixels) = 0;
  virtual void SetSampling(GpuId texture, FilterMode filter, WrapMode wrap) = 0;
  virtual void DestroyTexture(GpuId texture) = 0;

  // A colour target with its own texture (sampled through RenderTargetTexture).
  virtual GpuId CreateRenderTarget(int width, int height, TextureFormat format) = 0;
  virtual GpuId RenderTargetTexture(GpuId target) const = 0;
  virtual void DestroyRenderTarget(GpuId target) = 0;
  // Reads a rectangle of `target` (0: the back buffer) as RGBA8 or RGBA float32 rows, bottom row first.
  virtual void ReadPixels(GpuId target, const PixelRect& rect, TextureFormat format, void* out) = 0;

  virtual GpuId CreateMesh() = 0;
  // Null `indices` keeps the mesh's index buffer (streams rewrite only their vertices).
  virtual void UploadMesh(GpuId mesh, const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                          size_t indexCount, bool dynamic) = 0;
  virtual void DestroyMesh(GpuId mesh) = 0;

  // Returns 0 and fills `error` when the sources do not compile or link.
  virtual GpuId CreateProgram(std::string_view name, const std::string& vertexSource,
                              const std::string& fragmentSource, std::string& error) = 0;
  virtual void DestroyProgram(GpuId program) = 0;

  // target 0 is the back buffer.
  virtual void BeginPass(GpuId target, const PixelRect& viewport, bool clear, const Colour& clearColour) = 0;
  virtual void Draw(const DrawCommand& command) = 0;
  // Copies the whole of `source` into `viewport` of `target`, filtered.
  virtual void Blit(GpuId source, GpuId target, const PixelRect& viewport) = 0;

  virtual void SetBackBufferSize(int width, int height) { backBufferWidth_ = width, backBufferHeight_ = height; }
  int backBufferWidth() const { return backBufferWidth_; }
  int backBufferHeight() const { return backBufferHeight_; }

  // Shader sources get this first line: desktop GL 3.3 core or GLSL ES 3.00.
  virtual std::string_view shaderPreamble() const = 0;

  DeviceStats& stats() { return stats_; }

 protected:
  // Makes this the current device; call at the end of the constructor of the concrete device.
  void MakeCurrent();
  DeviceStats stats_;
  int backBufferWidth_ = 0;
  int backBufferHeight_ = 0;

 private:
  static inline RenderDevice* current_ = nullptr;
  static inline uint32_t generation_ = 0;
};

// Keeps a resource's GpuId tied to the device that made it.
struct GpuHandle {
  GpuId id = 0;
  uint32_t generation = 0;
  bool Valid() const { return id != 0 && generation == RenderDevice::CurrentGeneration() && RenderDevice::Current(); }
};

}  // namespace engine
