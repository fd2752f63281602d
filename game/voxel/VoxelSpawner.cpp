/*
 * Builds a body from its planet map and creates its chunks, both the first one and the pieces that
 * later break off. InitialiseSpawner sets up the grid and textures, then InitialiseDensity fills
 * the grid and spawns the first chunk from the filled points. Afterwards chunks call SpawnObject
 * for their split-off groups, while LateUpdate uploads whatever part of the splat map has changed.
 */
#include "game/voxel/VoxelSpawner.h"

#include <algorithm>

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/voxel/VoxelObject.h"
#include "game/voxel/VoxelRules.h"
#include "game/foundation/Layers.h"

void VoxelSpawner::Awake() {
  if (spawnOnAwake) InitialiseSpawner();
}

void VoxelSpawner::InitialiseSpawner() {
  // "_Colours" is set on each chunk's own material copy (VoxelObject::SpawnObject), never on the
  // shared material: bodies sharing one material would otherwise paint each other's pieces.
  if (!planetMap.empty()) dimensions = glm::ivec2(planetMap.width, planetMap.height);
  // Needs the final dimensions, so the map's size is taken first. The fields below mirror what the
  // grid worked out.
  grid.Initialise(dimensions, isoSurface);
  offset = grid.offset;
  offset3 = grid.offset3;
  sizeX = grid.sizeX;
  sizeY = grid.sizeY;
  splatMap = engine::Texture2D::Create(dimensions.x, dimensions.y, engine::TextureFormat::RGBAHalf);  // heat runs past 1
  splatMap->name = objectName + " splat";
  splatMap->SetFilterMode(engine::FilterMode::Bilinear);
  if (!shatter.empty() && !shatterTexture) {
    shatterTexture = engine::Texture2D::Create(shatter.width, shatter.height);
    shatterTexture->name = objectName + " shatter";
    std::vector<engine::Colour> pixels(shatter.pixels.begin(), shatter.pixels.end());
    shatterTexture->SetPixels(pixels);
    shatterTexture->Apply();
  }
  // The patterns and the orbit magnitude are set before InitialiseDensity, because the first chunk
  // is built inside that call and reads its orbit state there.
  grid.cracks = cracks;
  grid.shatter = shatter;
  if (orbitObject) orbitMagnitude = 1.0f;
  initialised_ = true;
  InitialiseDensity();
}

void VoxelSpawner::InitialiseDensity() {
  // Without a map no chunk is made, yet the spawner still counts as initialised.
  if (planetMap.empty()) {
    engine::Log::Warn("VoxelSpawner {}: no planet map; the body stays empty", objectName);
    return;
  }
  grid.FillFromMap(planetMap, pointScratch_);
  RefreshTexture();
  SpawnObject(pointScratch_, transform(), false, false);
  pointScratch_.clear();
}

void VoxelSpawner::RefreshTexture() {
  if (!splatMap || uploadedSplatVersion_ == grid.splatVersion) return;
  uploadedSplatVersion_ = grid.splatVersion;
  // The texture keeps what it was sent: only the pixels written since are converted again.
  const VoxelImage& from = grid.splatMap;
  // The written box is clipped to the picture. An empty box has lo above hi, so the loops do not
  // run.
  const glm::ivec2 lo = glm::max(grid.splatWrittenLo, glm::ivec2(0));
  const glm::ivec2 hi = glm::min(grid.splatWrittenHi, glm::ivec2(from.width, from.height) - 1);
  for (int y = lo.y; y <= hi.y; ++y)
    for (int x = lo.x; x <= hi.x; ++x) splatMap->SetPixel(x, y, from.GetPixel(x, y));
  // Resets the box to empty: for a 64 by 64 map, lo is (64, 64) and hi is (-1, -1), ready to grow
  // from the next write.
  grid.splatWrittenLo = glm::ivec2(from.width, from.height);
  grid.splatWrittenHi = glm::ivec2(-1);
  splatMap->Apply();
}

// Creates one chunk at the originator's place, parented to this body. `sort` reorders the caller's
// vector in place, and `shatter` selects the piece layer, the destroy effect and the push.
void VoxelSpawner::SpawnObject(std::vector<int>& chunkPointGroup, engine::Transform& originator, bool sort,
                               bool shatter) {
  engine::SceneObject* object =
      engine::Instantiate(voxelObjectPrefab, originator.position(), originator.rotation(), &transform());
  if (!object) return;
  VoxelObject* chunk = object->GetComponent<VoxelObject>();
  if (!chunk) {
    engine::Log::Error("VoxelSpawner {}: the chunk template has no VoxelObject", objectName);
    engine::Destroy(object);
    return;
  }
  object->transform().SetLocalScale(glm::vec3(1.0f));
  if (sort) std::sort(chunkPointGroup.begin(), chunkPointGroup.end());
  const int index = objectIndex;
  object->SetName(objectName + std::to_string(index));
  if (shatter) object->SetLayerRecursively(Layers::VoxelPiece);
  chunks_.emplace_back(chunk);
  chunk->SpawnObject(*this, chunkPointGroup, index);

  // Index 1 is the body's first chunk, which has nothing to break away from; later ones are
  // pieces.
  if (index > 1) {
    VoxelObject* parent = originator.sceneObject().GetComponent<VoxelObject>();
    engine::Rigidbody2D* body = chunk->rb.get();
    engine::Rigidbody2D* parentBody = parent ? parent->rb.get() : nullptr;
    // The first rebuild may already have asked for the piece's destruction, in which case it gets
    // neither effect nor motion.
    if (body && !object->pendingDestroy()) {
      const glm::vec2 centre = body->worldCentreOfMass();
      if (shatter && voxelDestroyEffect.build) {
        engine::SceneObject* fx = engine::Instantiate(voxelDestroyEffect, glm::vec3(centre, 0.0f));
        if (fx) fx->transform().SetLocalScale(transform().localScale());
      }
      const glm::vec2 from = parentBody ? parentBody->worldCentreOfMass() : glm::vec2(originator.position());
      // A shattered piece is pushed away from its parent's centre: a separation of (3, 4) has
      // length 5 and gives a force of (60000, 80000). Other pieces keep the parent's velocity.
      if (shatter)
        body->AddForce(VoxelRules::DetachForce(centre - from));
      else if (parentBody)
        body->SetVelocity(parentBody->velocity());
    }
  }
  ++objectIndex;
}

void VoxelSpawner::LateUpdate() { RefreshTexture(); }

void VoxelSpawner::Update() {
  // Once the orbit is lost, the magnitude drains from 1 to zero in about 20 seconds; until then
  // new pieces still get an orbit speed.
  if (orbitMagnitude > 0.0f && !orbitObject) orbitMagnitude -= engine::Time::deltaTime() / 20.0f;
}
