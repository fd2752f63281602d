#pragma once
// OpenGL 3.3 core / OpenGL ES 3.0 device through libepoxy. Needs a current GL context (made
// by the window, or by a test's hidden window) for its whole life.
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

class GLDevice final : public RenderDevice {
 public:
  GLDevice(int backBufferWidth, int backBufferHeight);
  ~GLDevice() override;

  bool isNull() const override { return false; }
  std::string_view name() const override { return "gl"; }
  bool es() const { return es_; }

  GpuId CreateTexture() override;
  void UploadTexture(GpuId texture, int width, int height, TextureFormat format, const void* pixels) override;
  void SetSampling(GpuId texture, FilterMode filter, WrapMode wrap) override;
  void DestroyTexture(GpuId texture) override;

  GpuId CreateRenderTarget(int width, int height, TextureFormat format) override;
  GpuId RenderTargetTexture(GpuId target) const override;
  void DestroyRenderTarget(GpuId target) override;
  void ReadPixels(GpuId target, const PixelRect& rect, TextureFormat format, void* out) override;

  GpuId CreateMesh() override;
  void UploadMesh(GpuId mesh, const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                  size_t indexCount, bool dynamic) override;
  void DestroyMesh(GpuId mesh) override;

  GpuId CreateProgram(std::string_view name, const std::string& vertexSource, const std::string& fragmentSource,
                      std::string& error) override;
  void DestroyProgram(GpuId program) override;

  void BeginPass(GpuId target, const PixelRect& viewport, bool clear, const Colour& clearColour) override;
  void Draw(const DrawCommand& command) override;
  void Blit(GpuId source, GpuId target, const PixelRect& viewport) override;

  std::string_view shaderPreamble() const override { return preamble_; }

 private:
  struct TargetSlot {
    unsigned fbo = 0;
    unsigned texture = 0;
    int width = 0, height = 0;
    TextureFormat format = TextureFormat::RGBA8;
  };
  struct MeshSlot {
    unsigned vao = 0, vbo = 0, ibo = 0;
    uint32_t indexCount = 0;
    size_t vertexCapacity = 0, indexCapacity = 0;
  };
  enum class Builtin : uint8_t { None, ViewProjection, Model, Time };
  struct Uniform {
    int location = -1;
    unsigned glType = 0;
    int propertyId = -1;
    int unit = -1;
    Builtin builtin = Builtin::None;
  };
  struct ProgramSlot {
    unsigned program = 0;
    std::vector<Uniform> uniforms;
    // What was last sent, to skip re-sending a batch's unchanged values.
    uint64_t lastMaterial = 0;  // instance id: a new material may reuse a freed address
    uint64_t lastMaterialVersion = ~0ull;
    uint64_t lastGlobalsVersion = ~0ull;
    GpuId lastMainTexture = ~0u;
  };

  void ApplyBlend(BlendMode mode);
  void BindTarget(GpuId target);

  std::vector<TargetSlot> targets_{1};
  std::vector<MeshSlot> meshes_{1};
  std::vector<ProgramSlot> programs_{1};
  std::string preamble_;
  unsigned whiteTexture_ = 0;
  GpuId currentProgram_ = 0;
  int currentBlend_ = -1;
  int mainTexId_ = -1;
  int colourId_ = -1;
  bool es_ = false;
  // Uploads rebind textures on the active unit, so the next draw must rebind its own.
  bool bindingsDirty_ = true;
};

}  // namespace engine
