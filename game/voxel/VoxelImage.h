#pragma once
// CPU-side float RGBA picture addressed like a texture: pixel (0, 0) is the lower left.
// Planet maps, crack and shatter patterns and the splat map are read and written through it;
// the renderer's textures are fed from it.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/codec/Png.h"

struct VoxelImage {
  int width = 0;
  int height = 0;
  std::vector<glm::vec4> pixels;

  bool empty() const { return width <= 0 || height <= 0; }
  void Resize(int w, int h);
  const glm::vec4& GetPixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  void SetPixel(int x, int y, const glm::vec4& c) { pixels[static_cast<size_t>(y) * width + x] = c; }
  // Reads outside the picture take the nearest edge pixel; an empty picture reads as black.
  glm::vec4 GetPixelClamped(int x, int y) const;
};

// The largest map side the game can play: a body's cost grows with its area (a float RGBA
// copy, the grid, the chunks), so bigger maps are refused rather than half loaded.
inline constexpr std::uint32_t kMaxMapSide = 2048;
inline constexpr engine::codec::PngLimits kMapLimits{kMaxMapSide, kMaxMapSide, std::uint64_t{kMaxMapSide} * kMaxMapSide};

// Decodes a PNG file (rows top to bottom) into a VoxelImage (rows bottom to top).
// On failure returns false and writes the reason into `error`.
bool LoadVoxelImage(const std::string& path, VoxelImage& out, std::string& error);
// Encodes the picture as an 8-bit RGBA PNG (channels clamped into 0..1, rounded to the nearest
// 1/255), so LoadVoxelImage reads back exactly what an 8-bit texture of it holds.
bool SaveVoxelImage(const std::string& path, const VoxelImage& image, std::string& error);
