#pragma once
// The root component of a destructible body: owns its density grid and per-point arrays
// (VoxelGrid), builds them from the planet map, and creates every chunk of the body.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/voxel/VoxelGrid.h"
#include "game/voxel/VoxelImage.h"

namespace engine {
class Material;
class Texture2D;
}  // namespace engine

class VoxelSpawner : public engine::Behaviour {
 public:

  std::string objectName = "Planet";
  engine::Template voxelObjectPrefab;
  VoxelImage cracks;
  VoxelImage shatter;
  std::shared_ptr<engine::Material> objectMaterial;
  engine::Ref<VoxelSpawner> orbitObject;
  engine::Template voxelDestroyEffect;
  bool spawnOnAwake = true;
  bool physics3D = false;  // 3D bodies are not supported; chunks always use 2D physics
  float isoSurface = 0.5f;
  VoxelImage planetMap;
  std::shared_ptr<engine::Texture2D> planetColour;
  glm::ivec2 dimensions{64, 64};
  glm::vec2 offset{32.0f, 32.0f};
  glm::vec3 offset3{32.0f, 32.0f, 0.0f};
  std::shared_ptr<engine::Texture2D> splatMap;
  // The shatter pattern as a texture, so the shader can light its lines ("_ShatterMap").
  std::shared_ptr<engine::Texture2D> shatterTexture;
  float orbitMagnitude = 0.0f;
  int sizeX = 64;
  int sizeY = 64;
  int objectIndex = 1;

  // The shared grid; chunks read and write it in place.
  VoxelGrid grid;

  void InitialiseSpawner();
  void InitialiseDensity();
  int GetIndex(int x, int y) const { return grid.GetIndex(x, y); }
  glm::ivec2 GetCoords(int index) const { return grid.GetCoords(index); }
  float GetDensity(int x, int y) const { return grid.GetDensity(x, y); }
  float GetDensity(int index) const { return grid.GetDensity(index); }
  void UpdateSplatPixel(int index, int x, int y) { grid.UpdateSplatPixel(index, x, y); }
  // After the chunks' end-of-frame rebuilds, so a body uploads its splat map once a frame
  // however many of its chunks rebuilt (a shatter makes dozens at once).
  static constexpr int executionOrder = 50;
  // Uploads the splat map when it changed since the last upload.
  void RefreshTexture();
  float GetShatterEdge(glm::ivec2 coords) const { return grid.GetShatterEdge(coords); }
  void SpawnObject(std::vector<int>& chunkPointGroup, engine::Transform& originator, bool sort, bool shatter);

  bool initialised() const { return initialised_; }
  // Chunks of this body, oldest first (entries read empty once destroyed).
  const std::vector<engine::Ref<class VoxelObject>>& chunks() const { return chunks_; }

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  std::vector<int> pointScratch_;
  std::vector<engine::Ref<class VoxelObject>> chunks_;
  std::uint64_t uploadedSplatVersion_ = 0;
  bool initialised_ = false;
};
