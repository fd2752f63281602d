#pragma once
// PNG images as 8-bit RGBA, the stored form of planet maps and save previews.
#include <cstdint>
#include <vector>

#include "engine/codec/Bytes.h"
#include "engine/codec/Result.h"

namespace engine::codec {

// Rows run top to bottom, four bytes (R, G, B, A) a pixel, no padding.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

struct PngLimits {
  std::uint32_t maxWidth = 16384;
  std::uint32_t maxHeight = 16384;
  std::uint64_t maxPixels = std::uint64_t{8192} * 8192;
};

// Any PNG colour type and depth is read as RGBA8: grey and palette are expanded,
// transparency chunks become alpha, 16-bit samples are rounded to 8 bits. Colour values are
// taken as stored (no gamma conversion) because maps carry data, not just pictures.
Result<Image> PngDecode(ByteSpan png, const PngLimits& limits = {});

// Fails when the image is empty or its pixel buffer does not match width × height × 4.
Result<Bytes> PngEncode(const Image& image, int compressionLevel = 6);

}  // namespace engine::codec
