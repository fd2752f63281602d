#pragma once
// A ship's shield: a glowing mesh with its own collider on a child of the ship. While it has
// points it takes every hit meant for the hull, lighting the mesh near each hit for up to 2 s;
// emptied, it fades and its collider goes off; after a quiet spell it comes back at a quarter of
// its strength and recharges.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/foundation/AnimationCurve.h"
#include "game/foundation/DamageReceivers.h"

namespace engine {
class Mesh;
class MeshFilter;
class MeshRenderer;
class PolygonCollider2D;
}  // namespace engine

namespace Quillon::AI {
struct ShipData;
}

class Shield : public Quillon::Damage::ShieldSurface {
 public:
  // Material properties of the shield shader; the red vertex channel holds the game time until
  // which a vertex glows.
  static constexpr const char* kActivation = "_Activation";
  static constexpr const char* kShieldColour = "_ShieldColour";
  static constexpr float kMaxGlowAhead = 2.0f;   // seconds
  static constexpr float kReturnFraction = 0.25f;

  bool shieldActive = true;
  float maxHP = 0.0f;
  Quillon::Tween::AnimationCurve impactCurve = Quillon::Tween::AnimationCurve::Linear(0.0f, 1.0f);
  float shieldHP = 10.0f;
  float shieldDefaultChargeWait = 10.0f;
  float chargeSpeed = 1.0f;
  std::string shieldHit;  // reserved
  engine::Ref<engine::MeshFilter> meshFilter;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  engine::Ref<engine::PolygonCollider2D> collider;
  std::vector<glm::vec3> points;
  std::vector<glm::vec4> colours;
  float impact = 0.0f;  // reserved
  float waitToCharge = 5.0f;
  bool _shieldEnabled = false;
  int defaultLayer = 0;

  // Raised after every hit on the shield, while anyone listens.
  static inline engine::Event<Shield&> onShieldHitE;

  static Shield* Get(const engine::SceneObject* object);

  void InitialiseShield(const Quillon::AI::ShipData& data);
  void SetShieldMesh(const Quillon::AI::ShipData& data);
  void ImpactShield(glm::vec3 impactPoint, float force) override;
  void SetShieldState(bool state);
  void ForceReactivate() { waitToCharge = 0.0f; }
  void HideFromRaycast();
  void ShowToRaycast();
  engine::SceneObject* shieldedShip() override;

  float activation() const;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnCollisionStay2D(const engine::Collision2D& collision) override;

 private:
  void ContactHits(const engine::Collision2D& collision);
  void ApplyHit(glm::vec3 impactPoint, float force);
  void ReadMesh();
  void SetColliderEnabled(bool on);
  static std::unordered_map<uint64_t, engine::Ref<Shield>>& Registry();

  std::shared_ptr<engine::Mesh> ownMesh_;  // this shield's copy, whose colours it writes
  const engine::Mesh* sourceMesh_ = nullptr;
  bool registered_ = false;
};
