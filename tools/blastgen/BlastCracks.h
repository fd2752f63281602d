#pragma once
// The crack stamp of the antimatter blast: a square picture, one pixel per world unit, centred
// on the blast. Red is how much density a pass of the wave cuts there, green how much it
// scorches. The wave sweeps a point at radius r for r / 32 of its two seconds, so the farther
// out, the longer it is cut: strengths fall as 1 / r to give the same depth everywhere, and a
// crack line cuts through where the ground between them is only scorched.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace blastgen {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;  // 4 floats a pixel, row 0 at the bottom
  float* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const float* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// `size` pixels a side (128 covers the blast's 64 units of radius).
Image MakeBlastCracks(int size, std::uint32_t seed);

// 8-bit PNG, rows flipped to top-first; false on failure.
bool WritePng(const Image& image, const char* path);

}  // namespace blastgen
