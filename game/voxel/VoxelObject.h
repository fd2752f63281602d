#pragma once
// One connected piece of a destructible body: a child of the body's VoxelSpawner that owns a
// set of grid points and turns them by marching squares into its mesh, its collider (the
// outline's polygons, ChunkOutline) and its mass. The algorithm lives in VoxelChunk; this
// component ties it to the scene: physics, rendering, effects, rebuild scheduling, shattering
// and orbit.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/physics/CustomCollider2D.h"
#include "game/voxel/ChunkOutline.h"
#include "game/voxel/VoxelChunk.h"

namespace engine {
class Mesh;
class MeshFilter;
class MeshRenderer;
class Rigidbody2D;
}  // namespace engine

class VoxelSpawner;

class VoxelObject : public engine::Behaviour {
 public:
  // Pooled: a copy per chunk would give every chunk a pool of its own.
  const engine::Template* impactEffect = nullptr;
  // Made when the chunk shatters; the blast itself belongs to the play area's bodies.
  engine::Template planetKillerBlast;
  std::vector<std::string> impactSound;  // clip names
  bool ReadyForScan = false;
  // Any chunk struck, and any planet starting to shatter: for listeners above the bodies.
  static inline engine::Event<> onImpactE;
  static inline engine::Event<> onShatterE;
  // Colliders as the older ring of one circle per surface cell, in place of the outline:
  // kept so benchmarks can time both in one run.
  static inline bool circleColliders = false;
  // Every rebuild sets the mesh and the collider again, changed or not, as it used to: kept so
  // benchmarks can time both in one run.
  static inline bool reapplyUnchangedShapes = false;

  std::shared_ptr<engine::Mesh> mesh;
  engine::Ref<engine::MeshFilter> meshFilter;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  engine::Ref<engine::CustomCollider2D> customCollider;
  engine::Ref<engine::Rigidbody2D> rb;
  engine::Ref<VoxelSpawner> spawner;

  int gridDensityMinScan = 1000;
  bool shatter = false;
  float shatterWait = 0.0f;
  float orbitSpeed = 0.0f;
  // "_ShatterAmount" as last written to the material (kept here so headless runs see it too).
  float shatterAmount = 0.0f;

  void SpawnObject(VoxelSpawner& owner, const std::vector<int>& pointsList, int objectIndex);
  void GenerateObject();

  // Damage: world position (x and y), range in world units, intensity the most density the
  // blast core removes. With a texture, the stamp of a growing blast with minRange = intensity.
  void ObjectImpact(glm::vec3 position, float range, float intensity, bool spawnImpact,
                    const VoxelImage* texture = nullptr);
  float GetDensity(glm::vec3 position, float range) const;
  void ShieldActivateChop(engine::Transform& generator, float shieldSize, float shieldWidth);

  void ShatterPlanet();
  void Orbit();

  int objectIndex() const { return core_.objectIndex; }
  int totalDensity() const { return core_.totalDensity; }
  bool isShattering() const { return shatter; }
  const VoxelChunk& core() const { return core_; }
  const ChunkOutline& outline() const { return outline_; }
  VoxelChunk& core() { return core_; }

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  engine::Routine ShatterRoutine();
  // Grid position (chunk local + offset) of a world position.
  glm::vec2 ToGrid(glm::vec3 world) const;
  // Pushes a committed rebuild into the mesh, collider, body and splat texture, or destroys
  // the chunk when the rebuild asked for it.
  void ApplyRebuild();
  void ApplyShape();  // the committed mesh into the mesh and the collider
  void SetShatterAmount(float value);

  VoxelChunk core_;
  std::uint64_t appliedMesh_ = 0;
  std::uint64_t appliedShape_ = 0;
  std::vector<engine::CustomCollider2D::Circle> circles_;
  ChunkOutline outline_;
  std::vector<int> surfaceCells_;
  std::vector<engine::CustomCollider2D::Polygon> polygons_;
};
