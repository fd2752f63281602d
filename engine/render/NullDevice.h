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
  std::string_view name() const override { return "null"; }

  GpuId CreateTexture() override { return ++next_; }
  void UploadTexture(GpuId, int, int, TextureFormat, const void*) override { ++stats_.textureUploads; }
  void SetSampling(GpuId, FilterMode, WrapMode) override {}
  void DestroyTexture(GpuId) override {}

  GpuId CreateRenderTarget(int width, int height, TextureFormat format) override;
  GpuId RenderTargetTexture(GpuId target) const override;
  void DestroyRenderTarget(GpuId target) override { targets_.erase(target); }
  void ReadPixels(GpuId target, const PixelRect& rect, TextureFormat format, void* out) override;

  GpuId CreateMesh() override { return ++next_; }
  void UploadMesh(GpuId, const Vertex*, size_t, const uint32_t*, size_t, bool) override { ++stats_.meshUploads; }
  void DestroyMesh(GpuId) override {}

  GpuId CreateProgram(std::string_view, const std::string&, const std::string&, std::string&) override {
    return ++next_;
  }
  void DestroyProgram(GpuId) override {}

  void BeginPass(GpuId target, const PixelRect& viewport, bool clear, const Colour& clearColour) override;
  void Draw(const DrawCommand&) override { ++stats_.drawCalls; }
  void Blit(GpuId source, GpuId target, const PixelRect& viewport) override;

  std::string_view shaderPreamble() const override { return "#version 330 core\n"; }

 private:
  struct Target {
    GpuId texture = 0;
    Colour colour{0.0f};
  };
  GpuId next_ = 0;
  std::unordered_map<GpuId, Target> targets_;
  Colour backBuffer_{0.0f};
};

}  // namespace engine
