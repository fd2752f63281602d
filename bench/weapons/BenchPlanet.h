#pragma once
// The shipped rocky 256-pixel planet as one chunk with its cracks, for the weapons' rebuild
// benchmarks; pieces cut off it are spawned into `piece`.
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
  BenchPlanet() {
    const planetgen::PlanetRecipe recipe = planetgen::ShippedPlanets()[0];  // rocky_256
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
