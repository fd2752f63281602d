#pragma once
// The creator's templates: the editable planet and the destructible body a drawing becomes.
#include "engine/core/Core.h"

namespace Creation {

// A PaintPlanet with its mesh components and the planet material ("_SplatMap", "_Colours").
const engine::Template& PaintPlanetTemplate();
// A VoxelSpawner that waits for its maps (spawnOnAwake off), with the shipped chunk template.
const engine::Template& CustomPlanetSpawnerTemplate();

}  // namespace Creation
