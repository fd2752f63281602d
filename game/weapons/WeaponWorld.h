#pragma once
// The physical world as the weapons, the weapon controller and the input controller see it:
// 2D queries, bodies, and the damage entry points of planets, ships, shields, obstacles and
// the machine world's shield. The game's integration installs one implementation over the
// physics, voxel and ship subsystems; until a piece exists its calls answer "nothing there",
// so every caller stays null-safe. Tests install a scripted world.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <glm/glm.hpp>

#include "game/voxel/Layers.h"

namespace engine {
class SceneObject;
}

namespace Quillon::Weapons {

namespace Layers = ::Layers;

class WeaponWorld {
 public:
  virtual ~WeaponWorld() = default;

  // The installed world, or a world with nothing in it.
  static WeaponWorld& Get();
  static void Install(WeaponWorld* world);  // null restores the empty world
  static bool Installed();

  // Shared result buffers of the area queries: read a result before the next query into it.
  static std::array<engine::SceneObject*, 1>& SingleCollider();
  static std::array<engine::SceneObject*, 100>& Colliders();

  // Layer masks the scene configures.
  uint32_t voxelMask = Layers::Mask(Layers::Voxel);
  uint32_t borderMask = 0;
  uint32_t defaultQueryMask = Layers::DefaultQuery;

  // --- 2D queries ---------------------------------------------------------------------
  // The object of the first collider an unbounded ray from `origin` along `direction` hits
  // (colliders containing the origin count), or null.
  virtual engine::SceneObject* Raycast(glm::vec2 origin, glm::vec2 direction, uint32_t layerMask) { return nullptr; }
  // Objects of colliders within `radius` of `centre`, written into `out`; returns the count.
  // `ignore` (and its children) are left out.
  virtual int OverlapCircle(glm::vec2 centre, float radius, uint32_t layerMask, std::span<engine::SceneObject*> out,
                            const engine::SceneObject* ignore = nullptr) {
    return 0;
  }

  // --- bodies ---------------------------------------------------------------------------
  virtual bool HasBody(const engine::SceneObject& object) { return false; }
  virtual float Mass(const engine::SceneObject& object) { return 0.0f; }
  virtual glm::vec2 Velocity(const engine::SceneObject& object) { return glm::vec2(0.0f); }
  virtual void SetVelocity(engine::SceneObject& object, glm::vec2 velocity) {}
  virtual glm::vec2 WorldCentreOfMass(const engine::SceneObject& object);
  virtual void AddForce(engine::SceneObject& object, glm::vec2 force) {}
  // Stops collisions between every collider of `a` and every border collider.
  virtual void IgnoreBorderCollisions(engine::SceneObject& a) {}

  // --- planets ----------------------------------------------------------------------------
  virtual bool IsVoxelChunk(const engine::SceneObject& object) { return false; }
  virtual float GetDensity(engine::SceneObject& chunk, glm::vec3 position, float range) { return 0.0f; }
  virtual void ObjectImpact(engine::SceneObject& chunk, glm::vec3 position, float range, float intensity,
                            bool spawnImpact) {}

  // --- other targets (answer false when the object is not one) -----------------------
  virtual bool IsBorder(const engine::SceneObject& object) { return false; }
  virtual bool IsShip(const engine::SceneObject& object) { return false; }
  // The ship that owns a shield object, or null.
  virtual engine::SceneObject* ShipOfShield(engine::SceneObject& shield) { return nullptr; }
  virtual bool ImpactShip(engine::SceneObject& ship, glm::vec2 point, float force) { return false; }
  virtual bool DisableShip(engine::SceneObject& ship) { return false; }
  virtual bool ImpactShield(engine::SceneObject& shield, glm::vec3 point, float force) { return false; }
  virtual bool DamageObstacle(engine::SceneObject& obstacle, float amount) { return false; }
  virtual bool ImpactMachineworldShield(engine::SceneObject& shield, glm::vec2 point, float intensity) { return false; }
  virtual bool DamagePlayerShip(engine::SceneObject& ship, glm::vec2 point, float intensity) { return false; }
  // The central damage dispatch of the voxel world.
  virtual bool CheckCollisionObject(engine::SceneObject& object, glm::vec3 point, float damage) { return false; }

  // --- sound ----------------------------------------------------------------------------
  virtual void PlaySound3D(std::string_view clip, glm::vec3 position, float volume = 1.0f) {}

  // --- placing AI ships (the faction selection) ---------------------------------------
  // Places a ship of `faction` at `point`; null when ships are not available.
  virtual engine::SceneObject* PlaceAIShip(const void* faction, glm::vec3 point) { return nullptr; }
  // Longest side of a ship's hull bounds (the free-placement step).
  virtual float ShipLength(const engine::SceneObject& ship) { return 0.0f; }
  // Scale of the play-area border (1 for the default radius of 250).
  virtual float BorderScale() { return 1.0f; }
};

}  // namespace Quillon::Weapons
