/*
 * Converts between PNG bytes and the float picture. Loading reads the file, decodes it under
 * kMapLimits and only then resizes and fills `out`, so a failed load leaves the caller's picture
 * as it was. Saving runs the other way and reports failure through the same bool and `error` pair.
 * Both flip the rows, since a PNG starts at the top and VoxelImage at the bottom.
 */
#include "game/voxel/VoxelImage.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/codec/FileRead.h"
#include "engine/codec/Png.h"

// Negative sizes become zero, and the old pixels are all replaced by zeros, alpha included. The
// cast comes first so that the product is computed in size_t rather than int.
void VoxelImage::Resize(int w, int h) {
  width = std::max(w, 0);
  height = std::max(h, 0);
  pixels.assign(static_cast<size_t>(width) * height, glm::vec4(0.0f));
}

glm::vec4 VoxelImage::GetPixelClamped(int x, int y) const {
  // Must come before the clamps: with width 0 the upper bound would be -1, below the lower one,
  // which std::clamp does not allow.
  if (empty()) return glm::vec4(0.0f);
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  return GetPixel(x, y);
}

bool LoadVoxelImage(const std::string& path, VoxelImage& out, std::string& error) {
  auto file = engine::codec::ReadFileBytes(path, engine::codec::kMaxMediaFileBytes);
  if (!file) {
    error = file.Error();
    return false;
  }
  const engine::codec::Bytes& bytes = file.Value();
  auto decoded = engine::codec::PngDecode(engine::codec::ByteSpan(bytes.data(), bytes.size()), kMapLimits);
  if (!decoded) {
    error = path + ": " + decoded.Error();
    return false;
  }
  const engine::codec::Image& img = decoded.Value();
  out.Resize(static_cast<int>(img.width), static_cast<int>(img.height));
  for (int y = 0; y < out.height; ++y) {
    // With height 4, y = 0 reads file row 3 and y = 3 reads file row 0.
    const std::uint8_t* row = img.rgba.data() + static_cast<size_t>(out.height - 1 - y) * img.width * 4;
    for (int x = 0; x < out.width; ++x) {
      const std::uint8_t* p = row + static_cast<size_t>(x) * 4;
      out.SetPixel(x, y, glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f);
    }
  }
  return true;
}

bool SaveVoxelImage(const std::string& path, const VoxelImage& image, std::string& error) {
  if (image.empty()) {
    error = path + ": the picture is empty";
    return false;
  }
  engine::codec::Image img;
  img.width = static_cast<std::uint32_t>(image.width);
  img.height = static_cast<std::uint32_t>(image.height);
  img.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  auto byte = [](float v) {
    // NaN and both infinities are stored as 0, so +infinity does not become 255. A value of 0.5
    // gives 127.5, which rounds to 128.
    const float c = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
  };
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = img.rgba.data() + static_cast<size_t>(image.height - 1 - y) * img.width * 4;
    for (int x = 0; x < image.width; ++x) {
      const glm::vec4 c = image.GetPixel(x, y);
      std::uint8_t* p = row + static_cast<size_t>(x) * 4;
      p[0] = byte(c.r);
      p[1] = byte(c.g);
      p[2] = byte(c.b);
      p[3] = byte(c.a);
    }
  }
  auto png = engine::codec::PngEncode(img);
  if (!png) {
    error = path + ": " + png.Error();
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.Value().data()), static_cast<std::streamsize>(png.Value().size()));
  // Closing flushes the last buffered bytes, so the single test below covers a failed open, write
  // or flush.
  out.close();
  if (!out) {
    error = path + ": cannot be written";
    return false;
  }
  return true;
}
