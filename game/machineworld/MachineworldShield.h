#pragma once
// The machine world's planetary shield. It absorbs hits until its hit points are spent and
// glows where it was struck (the radius of a glow is the hit's strength); spent, it lets bodies
// through, and 10 s later it switches on again with a blast: planet material under its rim is
// cut away in a band and everything else touching its collider is wrecked.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/render/ColourGradient.h"
#include "game/foundation/AnimationCurve.h"
#include "game/foundation/DamageReceivers.h"

namespace engine {
class Collider2D;
class Mesh;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace Quillon::Utilities {
class GridObstacle;
}

class MachineworldShield : public Quillon::Damage::PlanetaryShield {
 public:
  // The rim the switch-on blast cuts along, and half the width of the cut (world units).
  static constexpr float kChopRadius = 80.0f;
  static constexpr float kChopHalfWidth = 6.0f;
  static constexpr float kBlastStrength = 100000.0f;
  static constexpr float kResetSeconds = 10.0f;

  Quillon::Tween::AnimationCurve impactCurve = Quillon::Tween::AnimationCurve::Linear(0.0f, 1.0f);
  engine::ColourGradient shieldColour;
  float shieldHP = 500.0f;
  float maxHPShield = 0.0f;  // set at the first frame
  engine::Ref<engine::Collider2D> shieldCollider;
  engine::Ref<engine::ParticleSystem> activateParticles;
  engine::Ref<engine::MeshRenderer> renderer;
  engine::Ref<engine::MeshFilter> meshFilter;
  float waitToReset = kResetSeconds;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec4> vertColours;
  bool scanSurroundingNodes = false;
  // The navigation-grid upkeep beside the shield on its object (a chunk's kind of obstacle).
  engine::Ref<Quillon::Utilities::GridObstacle> gridObstacle;
  std::string activateSound;
  std::string downSound;

  // What the material was last given (kept here too, so headless runs see it).
  float activation = 0.0f;
  engine::Colour colour{1.0f};
  int switchOns = 0;

  void AddImpact(glm::vec2 impactPos, float intensity) override;
  void ShieldActivate();
  void ScanNodes();
  bool isUp() const { return shieldHP > 0.0f; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  void SetShieldColour(float t);
  void SetActivation(float value);
  std::shared_ptr<engine::Mesh> mesh_;
  // The switch-on overlap, copied out before anything is hit (a hit can query again).
  std::array<engine::Collider2D*, 100> colliders_{};
  std::array<engine::Ref<engine::SceneObject>, 100> blasted_{};
};
