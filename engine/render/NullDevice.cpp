/*
 * Stands in for a graphics device by keeping a single colour per render target and one for the
 * back buffer. BeginPass sets that colour when it clears, Blit copies it between targets, and
 * ReadPixels fills the whole requested rectangle with it. Draw calls only raise a counter, so they
 * do not change what is read back.
 */
#include "engine/render/NullDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

NullDevice::NullDevice(int backBufferWidth, int backBufferHeight) {
  backBufferWidth_ = backBufferWidth;
  backBufferHeight_ = backBufferHeight;
  MakeCurrent();
}

RenderTargetId NullDevice::CreateRenderTarget(int, int, TextureFormat) {
  const RenderTargetId id(++nextTarget_);
  // The target gets a texture id of its own, which RenderTargetTexture later returns.
  targets_[id.value] = {CreateTexture(), Colour(0.0f)};
  return id;
}

TextureId NullDevice::RenderTargetTexture(RenderTargetId target) const {
  auto it = targets_.find(target.value);
  return it == targets_.end() ? TextureId() : it->second.texture;
}

void NullDevice::BeginPass(RenderTargetId target, const PixelRect&, bool clear, const Colour& clearColour) {
  ++stats_.passes;
  // The pass is counted even without a clear, but the stored colour then stays as it was.
  if (!clear) return;
  if (!target)
    backBuffer_ = clearColour;
  else if (auto it = targets_.find(target.value); it != targets_.end())
    it->second.colour = clearColour;
}

void NullDevice::Blit(RenderTargetId source, RenderTargetId target, const PixelRect&) {
  auto it = targets_.find(source.value);
  if (it == targets_.end()) return;
  if (!target)
    backBuffer_ = it->second.colour;
  else if (auto dst = targets_.find(target.value); dst != targets_.end())
    dst->second.colour = it->second.colour;
}

void NullDevice::ReadPixels(RenderTargetId target, const PixelRect& rect, TextureFormat format, void* out) {
  // A target id that is not in the map also reads as the back buffer's colour.
  Colour c = backBuffer_;
  if (target)
    if (auto it = targets_.find(target.value); it != targets_.end()) c = it->second.colour;
  // Negative sizes count as zero, so nothing is written. The caller's buffer needs four components
  // for each pixel.
  const size_t n = static_cast<size_t>(std::max(rect.width, 0)) * std::max(rect.height, 0);
  if (format == TextureFormat::RGBA8) {
    auto* p = static_cast<uint8_t*>(out);
    // Clamping first keeps bright colours from wrapping round in a byte: 1.5 becomes 255, and 0.5
    // rounds to 128.
    for (size_t i = 0; i < n; ++i)
      for (int k = 0; k < 4; ++k) p[i * 4 + k] = static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
  } else {
    auto* p = static_cast<float*>(out);
    for (size_t i = 0; i < n; ++i) std::memcpy(p + i * 4, &c[0], sizeof(float) * 4);
  }
}

}  // namespace engine
