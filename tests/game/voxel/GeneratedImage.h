#pragma once
// Generated planet images as the voxel grid reads them; shared by the voxel tests and benchmark
// so both run the same fields.
#include <glm/glm.hpp>

#include "game/voxel/VoxelImage.h"
#include "tools/planetgen/PlanetGen.h"

inline VoxelImage ToVoxelImage(const planetgen::Image& img) {
  VoxelImage out;
  out.Resize(img.width, img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const float* p = img.At(x, y);
      out.SetPixel(x, y, glm::vec4(p[0], p[1], p[2], p[3]));
    }
  return out;
}
