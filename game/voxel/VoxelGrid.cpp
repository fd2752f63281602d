/*
 * Sizes the per-point arrays of a body's grid, fills them from a map and mirrors shading into the
 * splat map. Initialise must come first, since FillFromMap writes the arrays by index. Both log a
 * whole-grid write through Touch.
 */
#include "game/voxel/VoxelGrid.h"

void VoxelGrid::Initialise(glm::ivec2 dims, float iso) {
  dimensions = glm::max(dims, glm::ivec2(1));
  isoSurface = iso;
  offset = glm::vec2(static_cast<float>(dimensions.x / 2), static_cast<float>(dimensions.y / 2));
  offset3 = glm::vec3(offset, 0.0f);
  sizeX = dimensions.x;
  sizeY = dimensions.y;
  const std::uint64_t stride = static_cast<std::uint64_t>(sizeY + 1);
  // 2^40 / stride rounded up: rounded down, index 65 with a stride of 65 would fall just short of
  // 2^40 and GetCoords would return column 0 instead of 1.
  columnMagic = ((std::uint64_t{1} << 40) + stride - 1) / stride;
  const size_t n = static_cast<size_t>(pointCount());
  density.assign(n, 0.0f);
  shading.assign(n, glm::vec4(0.0f));
  chunkPointsIndex.assign(n, -1);
  squareConfiguration.assign(n, -1);
  updateConfig.assign(n, 0);
  splatMap.Resize(dimensions.x, dimensions.y);
  ++splatVersion;
  splatWrittenLo = glm::ivec2(0);
  splatWrittenHi = dimensions - 1;
  Touch();
}

void VoxelGrid::FillFromMap(const VoxelImage& map, std::vector<int>& points) {
  points.clear();
  Touch();
  for (int x = 0; x < dimensions.x; ++x) {
    for (int y = 0; y < dimensions.y; ++y) {
      const glm::vec4 p = map.GetPixelClamped(x, y);
      const int i = GetIndex(x, y);
      // Red 0 gives -1, 0.6 gives 0.5 and 1 gives 1.5.
      density[i] = p.r * 2.5f - 1.0f;
      chunkPointsIndex[i] = -1;
      squareConfiguration[i] = -1;
      shading[i] = glm::vec4(0.0f, p.g, p.b, 0.0f);
      UpdateSplatPixel(i, x, y);
      if (density[i] > -1.0f) points.push_back(i);
    }
  }
}

void VoxelGrid::UpdateSplatPixel(int index, int x, int y) {
  // The grid's last column and row have no pixel: the map is one smaller each way.
  if (x < 0 || y < 0 || x >= splatMap.width || y >= splatMap.height) return;
  splatMap.SetPixel(x, y, shading[index]);
  ++splatVersion;
  splatWrittenLo = glm::min(splatWrittenLo, glm::ivec2(x, y));
  splatWrittenHi = glm::max(splatWrittenHi, glm::ivec2(x, y));
}

float VoxelGrid::GetShatterEdge(glm::ivec2 coords) const { return shatter.GetPixelClamped(coords.x, coords.y).r; }

float VoxelGrid::CrackValue(int x, int y) const {
  if (cracks.empty()) return 0.0f;
  // The step is a whole number: a 128-wide texture over 64 columns reads pixel 20 for x = 10.
  return cracks.GetPixelClamped((cracks.width / dimensions.x) * x, (cracks.height / dimensions.y) * y).r;
}
