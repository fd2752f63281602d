#pragma once
// Textures: Texture2D keeps its pixels on the CPU (read and written per pixel, uploaded by
// Apply); RenderTexture is a target that cameras draw into and ReadPixels reads back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/codec/Bytes.h"
#include "engine/codec/Png.h"
#include "engine/codec/Result.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Texture {
 public:
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  virtual ~Texture() = default;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  FilterMode filterMode() const { return filter_; }
  WrapMode wrapMode() const { return wrap_; }
  void SetFilterMode(FilterMode f);
  void SetWrapMode(WrapMode w);
  // Unique per texture; draw sorting uses it to keep batches together.
  uint64_t instanceId() const { return instanceId_; }
  std::string name;

  // The device texture, uploaded first when needed. 0 on no device.
  virtual TextureId Gpu() = 0;

 protected:
  Texture(int width, int height, TextureFormat format);
  int width_ = 0;
  int height_ = 0;
  TextureFormat format_ = TextureFormat::RGBA8;
  FilterMode filter_ = FilterMode::Bilinear;
  WrapMode wrap_ = WrapMode::Clamp;
  bool samplingDirty_ = true;

 private:
  uint64_t instanceId_ = 0;
};

class Texture2D final : public Texture {
 public:
  // New pixels are transparent black.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA8);
  ~Texture2D() override;
  static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA8) {
    return std::make_shared<Texture2D>(width, height, format);
  }
  // A 1×1 texture of one colour.
  static std::shared_ptr<Texture2D> Solid(const Colour& c);
  static const std::shared_ptr<Texture2D>& white();

  // Coordinates outside the texture clamp to the edge.
  Colour GetPixel(int x, int y) const;
  // Bilinear read at texture coordinates (0..1), clamped.
  Colour GetPixelBilinear(float u, float v) const;
  // Writes outside the texture are ignored. Nothing reaches the device until Apply.
  void SetPixel(int x, int y, const Colour& c);
  // Row by row from the bottom; `pixels` must hold width × height colours.
  void SetPixels(const std::vector<Colour>& pixels);
  // Writes `rect` (clipped to the texture) from `pixels`, which holds its rows `stride` colours
  // apart, (rect.x, rect.y) first: a body's paint changes a small patch most frames.
  void SetPixels(const Colour* pixels, int stride, const PixelRect& rect);
  void GetPixels(std::vector<Colour>& out) const;
  void Fill(const Colour& c);
  void Resize(int width, int height);

  // Sends the pixels to the device once (nothing happens while they are unchanged).
  void Apply();
  bool dirty() const { return dirty_; }
  // How many times the pixels went to a device; tests read it to prove "once per rebuild".
  uint64_t uploadCount() const { return uploads_; }

  // PNG rows run top to bottom; texture rows bottom to top, so both directions flip.
  codec::Result<codec::Bytes> EncodeToPNG() const;
  // Replaces size and pixels from PNG bytes and applies; false (texture unchanged) on bad data.
  bool LoadImage(codec::ByteSpan png, std::string* error = nullptr, const codec::PngLimits& limits = {});

  // Copies `source` of the active render target (the back buffer when none) to (destX, destY).
  void ReadPixels(const PixelRect& source, int destX, int destY);

  const std::vector<uint8_t>& rawData() const { return data_; }
  size_t bytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 8; }

  TextureId Gpu() override;

 private:
  void Upload();
  std::vector<uint8_t> data_;
  GpuHandle<TextureId> gpu_;
  bool dirty_ = true;
  uint64_t uploads_ = 0;
};

class RenderTexture final : public Texture {
 public:
  RenderTexture(int width, int height, int depthBits = 24, TextureFormat format = TextureFormat::RGBA8);
  ~RenderTexture() override;
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24,
                                               TextureFormat format = TextureFormat::RGBA8) {
    return std::make_shared<RenderTexture>(width, height, depthBits, format);
  }

  int depth() const { return depthBits_; }
  // Kept for copies of a target's settings; the engine draws one sample and linear colour.
  int antiAliasing = 1;
  bool sRGB = false;

  // The target ReadPixels reads from; empty means the back buffer.
  static std::shared_ptr<RenderTexture> active() { return active_; }
  static void SetActive(std::shared_ptr<RenderTexture> target) { active_ = std::move(target); }

  TextureId Gpu() override;  // the colour texture
  RenderTargetId Target();   // the device render target

  void Release();

 private:
  static inline std::shared_ptr<RenderTexture> active_;
  int depthBits_ = 24;
  GpuHandle<RenderTargetId> target_;
};

}  // namespace engine
