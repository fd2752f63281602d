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
  bool halfFloatTargets() const override { return halfFloatTargets_; }

  TextureId CreateTexture() override;
  void UploadTexture(TextureId texture, int width, int height, TextureFormat format, const void* pixels) override;
  void SetSampling(TextureId texture, FilterMode filter, WrapMode wrap) override;
  void DestroyTexture(TextureId texture) override;

  RenderTargetId CreateRenderTarget(int width, int height, TextureFormat format) override;
  TextureId RenderTargetTexture(RenderTargetId target) const override;
  void DestroyRenderTarget(RenderTargetId target) override;
  void ReadPixels(RenderTargetId target, const PixelRect& rect, TextureFormat format, void* out) override;

  MeshId CreateMesh() override;
  void UploadMesh(MeshId mesh, const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                  size_t indexCount, bool dynamic) override;
  void DestroyMesh(MeshId mesh) override;

  ProgramId CreateProgram(std::string_view name, const std::string& vertexSource, const std::string& fragmentSource,
                          std::string& error) override;
  void DestroyProgram(ProgramId program) override;

  void BeginPass(RenderTargetId target, const PixelRect& viewport, bool clear, const Colour& clearColour) override;
  void Draw(const DrawCommand& command) override;
  void Blit(RenderTargetId source, RenderTargetId target, const PixelRect& viewport) override;

  // GL errors and debug messages logged so far (debug builds log them; release builds do not look).
  uint64_t glProblemsLogged() const { return glProblems_; }
  // Called by the GL debug output with each message worth a look.
  void ReportGlProblem(std::string_view message);

  std::string_view shaderPreamble() const override { return preamble_; }

 private:
  struct TargetSlot {
    unsigned fbo = 0;
    TextureId texture;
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
    TextureId lastMainTexture{~0u};
  };

  void ApplyBlend(BlendMode mode);
  void BindTarget(RenderTargetId target);
  unsigned TextureName(TextureId texture) const {
    return texture.value < textures_.size() ? textures_[texture.value] : 0;
  }
  unsigned FramebufferOf(RenderTargetId target) const {
    return target.value < targets_.size() ? targets_[target.value].fbo : 0;
  }
  // Debug builds: a GL error left by the pass that ends here is logged with where it was found.
  void CheckErrors(const char* where);

  // Slot 0 of each list is "none"; a freed slot is reused by the next of its kind.
  std::vector<unsigned> textures_{0u};
  std::vector<TargetSlot> targets_{1};
  std::vector<MeshSlot> meshes_{1};
  std::vector<ProgramSlot> programs_{1};
  bool debugOutput_ = false;
  uint64_t glProblems_ = 0;
  std::string preamble_;
  unsigned whiteTexture_ = 0;
  ProgramId currentProgram_;
  int currentBlend_ = -1;
  int mainTexId_ = -1;
  int colourId_ = -1;
  bool es_ = false;
  bool halfFloatTargets_ = true;
  // Uploads rebind textures on the active unit, so the next draw must rebind its own.
  bool bindingsDirty_ = true;
};

}  // namespace engine
