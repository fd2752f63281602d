#pragma once
// The density grid of one destructible body and everything stored per grid point.
// Owned by the body's VoxelSpawner, shared in place by all of its chunks; never reallocated
// after Initialise. Point (x, y) has index y + x * (sizeY + 1): one column is contiguous.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "game/voxel/VoxelImage.h"

class VoxelGrid {
 public:
  // Allocates the (dimX + 1) x (dimY + 1) per-point arrays and the dimX x dimY splat map.
  void Initialise(glm::ivec2 dims, float iso = 0.5f);
  // Fills density and shading from the map (red * 2.5 - 1, green heat, blue second channel)
  // and lists, column by column, the points whose red is above 0.
  void FillFromMap(const VoxelImage& map, std::vector<int>& points);

  int GetIndex(int x, int y) const { return y + x * (sizeY + 1); }
  glm::ivec2 GetCoords(int index) const {
    // Division by the column height through a multiply: exact for every index of a grid below
    // 2^24 points, and the rebuild passes call it once per point.
    const int x = static_cast<int>((static_cast<std::uint64_t>(index) * columnMagic) >> 40);
    return {x, index - x * (sizeY + 1)};
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x <= sizeX && y <= sizeY; }
  int pointCount() const { return (sizeX + 1) * (sizeY + 1); }

  float GetDensity(int index) const { return density[index]; }
  // Points outside the grid read as empty, so a map without its empty ring cannot read past it.
  float GetDensity(int x, int y) const { return Contains(x, y) ? density[GetIndex(x, y)] : 0.0f; }

  void UpdateSplatPixel(int index, int x, int y);
  float GetShatterEdge(glm::ivec2 coords) const;
  // Red of the crack texture, scaled so that a crack texture of the map's size reads one to one.
  float CrackValue(int x, int y) const;

  glm::ivec2 dimensions{64, 64};
  int sizeX = 64;
  int sizeY = 64;
  glm::vec2 offset{32.0f, 32.0f};
  glm::vec3 offset3{32.0f, 32.0f, 0.0f};
  float isoSurface = 0.5f;
  std::uint64_t columnMagic = 0;

  std::vector<float> density;
  std::vector<glm::vec4> shading;
  std::vector<int> chunkPointsIndex;
  std::vector<std::int8_t> squareConfiguration;  // -1 stale, else the case 0..15
  std::vector<std::uint8_t> updateConfig;

  VoxelImage splatMap;
  VoxelImage cracks;
  VoxelImage shatter;
  // The writes to the per-point arrays that other chunks' rebuilds can see, each with the box
  // of points it may have changed (inclusive) and its writer's number (-1: a write by hand).
  // A chunk rebuilds incrementally only while every write since its last rebuild is still here.
  struct Write {
    std::uint64_t stamp = 0;
    int writer = -1;
    glm::ivec2 lo{0}, hi{-1};
  };
  static constexpr std::uint64_t writeLogSize = 64;
  std::uint64_t editStamp = 0;
  std::array<Write, writeLogSize> writes{};
  void LogWrite(int writer, glm::ivec2 lo, glm::ivec2 hi) {
    ++editStamp;
    writes[editStamp % writeLogSize] = {editStamp, writer, lo, hi};
  }
  // Code that writes the arrays by hand calls Touch: the next rebuild of every chunk is full.
  void Touch() { LogWrite(-1, {0, 0}, {sizeX, sizeY}); }
  // Grows on every splat write; the renderer uploads when it differs from what it last sent.
  std::uint64_t splatVersion = 0;
  // The splat pixels written since the uploader last took them (inclusive; none when hi < lo),
  // so that a hit sends its own few pixels rather than the whole map.
  glm::ivec2 splatWrittenLo{1 << 30}, splatWrittenHi{-1};
};
