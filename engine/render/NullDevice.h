#pragma once
// A device that draws nothing. Textures, meshes and materials keep their CPU-side state as
// usual; render targets read back as the colour they were last cleared to, so headless
// screenshots and previews are well defined.
#include <unordered_map>

#include "engine/render/RenderDevice.h"

namespace engine {

class NullDevice final : public RenderDevice {
 public:
  NullDevice(int backBufferWidth = 1280, int backBufferHeight = 720);

  bool isNull() const override { return true; }
  bool halfFloatTargets() const override { return halfFloatTargetsAvailable; }
  // Tests turn this off to stand for a GLES 3.0 device without half-float targets.
  bool halfFloatTargetsAvailable = true;
  std::string_view name() const override { return "null"; }

  TextureId CreateTexture() override { return TextureId(++nextTexture_); }
  void UploadTexture(TextureId, int, int, TextureFormat, const void*) override { ++stats_.textureUploads; }
  void SetSampling(TextureId, FilterMode, WrapMode) override {}
  void DestroyTexture(TextureId) override {}

  RenderTargetId CreateRenderTarget(int width, int height, TextureFormat format) override;
  TextureId RenderTargetTexture(RenderTargetId target) const override;
  void DestroyRenderTarget(RenderTargetId target) override { targets_.erase(target.value); }
  void ReadPixels(RenderTargetId target, const PixelRect& rect, TextureFormat format, void* out) override;

  MeshId CreateMesh() override { return MeshId(++nextMesh_); }
  void UploadMesh(MeshId, const Vertex*, size_t, const uint32_t*, size_t, bool) override { ++stats_.meshUploads; }
  void DestroyMesh(MeshId) override {}

  ProgramId CreateProgram(std::string_view, const std::string&, const std::string&, std::string&) override {
    return ProgramId(++nextProgram_);
  }
  void DestroyProgram(ProgramId) override {}

  void BeginPass(RenderTargetId target, const PixelRect& viewport, bool clear, const Colour& clearColour) override;
  void Draw(const DrawCommand&) override { ++stats_.drawCalls; }
  void Blit(RenderTargetId source, RenderTargetId target, const PixelRect& viewport) override;

  std::string_view shaderPreamble() const override { return "#version 330 core\n"; }

 private:
  struct Target {
    TextureId texture;
    Colour colour{0.0f};
  };
  uint32_t nextTexture_ = 0, nextMesh_ = 0, nextProgram_ = 0, nextTarget_ = 0;
  std::unordered_map<uint32_t, Target> targets_;
  Colour backBuffer_{0.0f};
};

}  // namespace engine
