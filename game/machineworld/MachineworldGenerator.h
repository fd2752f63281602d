#pragma once
// The machine world's generator: a destroyable machine that drifts back to the world's centre,
// spins its two gyroscopes, fires a beam back at whatever hits it, and explodes when its
// health is gone.
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/foundation/DamageReceivers.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace Quillon::Weapons {
class Weapon;
}

class MachineworldGenerator : public Quillon::Damage::Obstacle {
 public:
  // Beams deal damage every frame, so a generator that answered every hit would fire about
  // sixty beams a second at one beam, and two generators would feed each other.
  static constexpr float kBeamInterval = 0.25f;

  float health = 100.0f;
  const engine::Template* destroyEffect = nullptr;
  std::array<engine::Ref<engine::SceneObject>, 2> gyros;
  // The pooled beam weapon it fires, by its template name.
  std::string beamWeapon = "Machineworld_Beam";
  engine::Ref<engine::Rigidbody2D> rb;
  bool alive = true;
  engine::Ref<engine::Collider2D> collider2d;
  std::string explodeSound;
  int beamsFired = 0;

  void DamageObject(float damageAmount) override;
  void FireBeam();

  // The velocity the generator drifts towards at `p` over a frame of `dt` seconds.
  static glm::vec2 DriftTarget(glm::vec2 p, float dt);

 protected:
  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  float lastBeamTime_ = -std::numeric_limits<float>::infinity();
};

// The generator's beam: one pooled copy of the weapon template registered under `weaponName`
// (RegisterGeneratorBeam), or null when no such template is registered. The beam weapons
// register their templates; tests replace the spawner to count the beams.
Quillon::Weapons::Weapon* SpawnGeneratorBeam(std::string_view weaponName);
void RegisterGeneratorBeam(const engine::Template& weaponTemplate);
inline std::function<Quillon::Weapons::Weapon*(std::string_view weaponName)> generatorBeamSpawner;
