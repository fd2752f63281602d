#pragma once
// The shipped rocky 256-pixel planet (or its recipe made at another size) as one chunk with its
// cracks, for the rebuild benchmarks; pieces cut off it are spawned into `piece`, reused, so
// only rebuild work is measured.
#include <vector>

#include "game/voxel/VoxelChunk.h"
#include "tests/game/voxel/GeneratedImage.h"
#include "tools/planetgen/PlanetGen.h"

namespace vcbench {

struct BenchPlanet {
  VoxelGrid grid;
  VoxelChunk chunk;
  VoxelChunk piece;
  int nextIndex = 2;
  std::vector<int> points;
  explicit BenchPlanet(int pixels = 256) {
    planetgen::PlanetRecipe recipe = planetgen::ShippedPlanets()[0];  // rocky_256
    recipe.size = pixels;
    const VoxelImage map = ToVoxelImage(planetgen::MakeMap(recipe));
    grid.Initialise({map.width, map.height});
    grid.cracks = ToVoxelImage(planetgen::MakeCracks(recipe));
    grid.FillFromMap(map, points);
    chunk.spawnGroup = [this](std::vector<int>& group) { piece.SpawnObject(grid, group, nextIndex++); };
    chunk.SpawnObject(grid, points, 1);
    chunk.GenerateObject();
  }
};

}  // namespace vcbench
