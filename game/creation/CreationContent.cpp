/*
 * Builds the two templates that the creator instantiates, one for the drawing and one for the body
 * it turns into. Each is a function-local static, made on the first call and handed out by
 * reference afterwards, so callers may keep the address.
 */
#include "game/creation/CreationContent.h"

#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/Planets.h"
#include "game/creation/PaintPlanet.h"
#include "game/foundation/Layers.h"
#include "game/voxel/VoxelSpawner.h"

namespace Creation {

const engine::Template& PaintPlanetTemplate() {
  static const engine::Template t{"PaintPlanet", [](engine::SceneObject& root) {
                                    // On the planets' layer, which the preview camera draws; the
                                    // frame below stays on the default layer, out of the previews.
                                    root.SetLayer(Layers::Voxel);
                                    root.AddComponent<engine::MeshFilter>();
                                    root.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Planets::PlanetMaterial());
                                    root.AddComponent<PaintPlanet>();
                                    // A faint frame round the paintable area, so the player sees
                                    // where the planet can grow.
                                    engine::SceneObject* frame = engine::SceneObject::Create("PaintArea");
                                    // Parented without keeping its world pose, and drawn in local
                                    // space, so the frame follows wherever the planet is placed.
                                    frame->transform().SetParent(&root.transform(), false);
                                    auto* line = frame->AddComponent<engine::LineRenderer>();
                                    line->useWorldSpace = false;
                                    line->loop = true;
                                    // The corners are offsets from the middle of the map, so the
                                    // rim is cut off on both sides. The upper corner sits one unit
                                    // nearer the middle, as the last index is size - 1: a size of
                                    // 100 with a rim of 2 would give -48 and 47.
                                    const float lo = static_cast<float>(PaintCanvas::kRim - PaintCanvas::kSize / 2);
                                    const float hi = static_cast<float>(PaintCanvas::kSize / 2 - PaintCanvas::kRim - 1);
                                    line->SetPositions({{lo, lo, 1.0f}, {hi, lo, 1.0f}, {hi, hi, 1.0f}, {lo, hi, 1.0f}});
                                    line->SetWidth(0.6f);
                                    line->SetColour(engine::Colour{0.55f, 0.7f, 1.0f, 0.35f});
                                  }};
  return t;
}

const engine::Template& CustomPlanetSpawnerTemplate() {
  static const engine::Template t{"CustomPlanet", [](engine::SceneObject& root) {
                                    auto* s = root.AddComponent<VoxelSpawner>();
                                    s->objectName = "CustomPlanet";
                                    // The maps can only be assigned once the copy exists, which is
                                    // after its Awake. Whoever instantiates this template must
                                    // therefore set them and then call InitialiseSpawner.
                                    s->spawnOnAwake = false;
                                    s->voxelObjectPrefab = Planets::VoxelChunkTemplate();
                                    s->voxelDestroyEffect = Planets::VoxelDestroyEffectTemplate();
                                    s->objectMaterial = Planets::PlanetMaterial();
                                  }};
  return t;
}

}  // namespace Creation
