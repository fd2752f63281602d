#include "game/creation/CreationContent.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/Planets.h"
#include "game/creation/PaintPlanet.h"
#include "game/voxel/VoxelSpawner.h"

namespace Creation {

const engine::Template& PaintPlanetTemplate() {
  static const engine::Template t{"PaintPlanet", [](engine::SceneObject& root) {
                                    root.AddComponent<engine::MeshFilter>();
                                    root.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Planets::PlanetMaterial());
                                    root.AddComponent<PaintPlanet>();
                                  }};
  return t;
}

const engine::Template& CustomPlanetSpawnerTemplate() {
  static const engine::Template t{"CustomPlanet", [](engine::SceneObject& root) {
                                    auto* s = root.AddComponent<VoxelSpawner>();
                                    s->objectName = "CustomPlanet";
                                    s->spawnOnAwake = false;
                                    s->voxelObjectPrefab = Planets::VoxelChunkTemplate();
                                    s->voxelDestroyEffect = Planets::VoxelDestroyEffectTemplate();
                                    s->objectMaterial = Planets::PlanetMaterial();
                                  }};
  return t;
}

}  // namespace Creation
