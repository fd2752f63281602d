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
  ProgramId program;
  MeshId mesh;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;  // 0: the whole mesh
  glm::mat4 model{1.0f};
  glm::mat4 viewProjection{1.0f};
  const Material* material = nullptr;
  // Bound as "_MainTex" in place of the material's (sprites, particles, UI images).
  TextureId mainTexture;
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
  // Whether a half-float colour target can be drawn into (GLES 3.0 needs an extension).
  virtual bool halfFloatTargets() const { return true; }
  virtual std::string_view name() const = 0;

  virtual TextureId CreateTexture() = 0;
  virtual void UploadTexture(TextureId texture, int width, int height, TextureFormat format, const void* pixels) = 0;
  virtual void SetSampling(TextureId texture, FilterMode filter, WrapMode wrap) = 0;
  virtual void DestroyTexture(TextureId texture) = 0;

  // A colour target with its own texture (sampled through RenderTargetTexture).
  virtual RenderTargetId CreateRenderTarget(int width, int height, TextureFormat format) = 0;
  // The target's colour texture; it lives and dies with the target.
  virtual TextureId RenderTargetTexture(RenderTargetId target) const = 0;
  virtual void DestroyRenderTarget(RenderTargetId target) = 0;
  // Reads a rectangle of `target` (0: the back buffer) as RGBA8 or RGBA float32 rows, bottom row first.
  virtual void ReadPixels(RenderTargetId target, const PixelRect& rect, TextureFormat format, void* out) = 0;

  virtual MeshId CreateMesh() = 0;
  // Null `indices` keeps the mesh's index buffer (streams rewrite only their vertices).
  virtual void UploadMesh(MeshId mesh, const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                          size_t indexCount, bool dynamic) = 0;
  virtual void DestroyMesh(MeshId mesh) = 0;

  // Returns no id and fills `error` when the sources do not compile or link.
  virtual ProgramId CreateProgram(std::string_view name, const std::string& vertexSource,
                              const std::string& fragmentSource, std::string& error) = 0;
  virtual void DestroyProgram(ProgramId program) = 0;

  // No target is the back buffer.
  virtual void BeginPass(RenderTargetId target, const PixelRect& viewport, bool clear, const Colour& clearColour) = 0;
  virtual void Draw(const DrawCommand& command) = 0;
  // Copies the whole of `source` into `viewport` of `target`, filtered.
  virtual void Blit(RenderTargetId source, RenderTargetId target, const PixelRect& viewport) = 0;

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

// Keeps a resource's id tied to the device that made it.
template <class Id>
struct GpuHandle {
  Id id;
  uint32_t generation = 0;
  bool Valid() const { return id && generation == RenderDevice::CurrentGeneration() && RenderDevice::Current(); }
};

}  // namespace engine
