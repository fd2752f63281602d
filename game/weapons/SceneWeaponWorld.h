#pragma once
// The weapon world over the running scene: Box2D queries and bodies, planet chunks, the
// central damage dispatch and the sound controller. Ships, shields, obstacles and the border
// answer "not one" until those parts exist.
#include <array>

#include "game/weapons/WeaponWorld.h"

namespace engine {
class Collider2D;
}

namespace Quillon::Weapons {

class SceneWeaponWorld : public WeaponWorld {
 public:
  // Installs the one scene world (idempotent).
  static SceneWeaponWorld& InstallForScene();

  engine::SceneObject* Raycast(glm::vec2 origin, glm::vec2 direction, uint32_t layerMask) override;
  int OverlapCircle(glm::vec2 centre, float radius, uint32_t layerMask, std::span<engine::SceneObject*> out,
                    const engine::SceneObject* ignore) override;

  bool HasBody(const engine::SceneObject& object) override;
  float Mass(const engine::SceneObject& object) override;
  glm::vec2 Velocity(const engine::SceneObject& object) override;
  void SetVelocity(engine::SceneObject& object, glm::vec2 velocity) override;
  glm::vec2 WorldCentreOfMass(const engine::SceneObject& object) override;
  void AddForce(engine::SceneObject& object, glm::vec2 force) override;

  bool IsVoxelChunk(const engine::SceneObject& object) override;
  float GetDensity(engine::SceneObject& chunk, glm::vec3 position, float range) override;
  void ObjectImpact(engine::SceneObject& chunk, glm::vec3 position, float range, float intensity,
                    bool spawnImpact) override;

  bool CheckCollisionObject(engine::SceneObject& object, glm::vec3 point, float damage) override;
  void PlaySound3D(std::string_view clip, glm::vec3 position, float volume) override;

 private:
  std::array<engine::Collider2D*, 100> colliders_{};
};

}  // namespace Quillon::Weapons
