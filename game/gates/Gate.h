#pragma once
// One portal of a scenario. Ships and the piloted craft that fly in come out of another gate
// (a leaving ship leaves at any gate); worms crawl through; weapons and obstacles vanish; and
// it can be shot to pieces, leaving remains and a push on whatever is near.
#include <string>

#include <glm/glm.hpp>

#include "game/playarea/DestroyableObstacle.h"

namespace engine {
class Renderer;
}

namespace Quillon::Gates {

class GateManager;

class Gate : public DestroyableObstacle {
 public:
  static constexpr float kDefaultHealth = 100.0f;
  static constexpr float kTravelEffectTime = 0.8f;
  static constexpr float kMinimumContactDamage = 0.05f;
  static constexpr float kPushRadius = 10.0f;

  engine::Ref<engine::SceneObject> wayPointBeforeEnteringGate;
  engine::Ref<engine::Renderer> portalRenderer;
  std::string explodeSound;  // sound names; empty: silent
  std::string warpIn;
  const engine::Template* destroyedEffect = nullptr;
  float Health = kDefaultHealth;
  // The travel effect's values, kept here too so headless runs can read them.
  float objectTravel = 0.0f;
  glm::vec2 travelPos{0.0f};
  // Bodies the destruction pushed, for reports and tests.
  int bodiesPushed = 0;

  void PlayGateEffect(glm::vec3 position);
  void DamageObject(float force) override;
  void Destroy() override;
  bool destroyCalled() const { return _destroyCalled; }

  // The damage a collision does: a weapon's intensity, else max(frame time × speed × 2, 0.05).
  static float ContactDamage(float relativeSpeed, float frameTime, const float* weaponIntensity);

  // What the gate did with something that entered it, for tests and reports.
  enum class Entry { Ignored, Travelled, Worm, WormPieceSwallowed, Weapon, Obstacle, Passed };
  Entry Enter(engine::Collider2D& other);

 protected:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  bool _destroyCalled = false;
};

}  // namespace Quillon::Gates
