#pragma once
// One piece of a space worm's body: follows the piece before it (the head drives it), takes
// hits through the damage dispatch and dies on its own. A piece that was shot off or torn away
// is a loose link of a hinged chain; loose pieces go with the next scenario change.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/foundation/DamageReceivers.h"

namespace engine {
class Rigidbody2D;
class Renderer;
}  // namespace engine

namespace Quillon::Weapons {

class Spaceworm;

class SpacewormBody : public Damage::CreatureBody {
 public:
  // Collisions slower than this do not hurt a piece.
  static constexpr float kCollisionThreshold = 15.0f;

  engine::Ref<Spaceworm> spacewormHead;
  const engine::Template* destroyEffect = nullptr;
  float HP = 100.0f;
  engine::Ref<engine::Rigidbody2D> rb;
  std::string explodeSound;
  // HP when the piece was made; the damage tint is measured against it.
  float defaultHP = 0.0f;
  engine::Ref<engine::Renderer> spriteRenderer;
  bool destroyed = false;
  // Accumulated "_Damage" of the piece's material (kept here too, so headless runs see it).
  float damageTint = 0.0f;
  // The gate this piece crawls into after its head went through one.
  engine::Ref<engine::SceneObject> gateToEnter;

  void OnSpawn(Spaceworm& head);
  void BodyPartHit(float damage);
  void BodyPartHit(glm::vec3, float damage) override { BodyPartHit(damage); }
  void Destroy();
  void DestroyObject();
  void CrawlInto(engine::SceneObject& gate);

  // Every piece alive in the scene, attached or loose: the scenario change clears them.
  static void DestroyAllPieces();
  static size_t LiveCount();

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  static std::vector<engine::Ref<SpacewormBody>>& Live();
  bool crawling_ = false;
};

// The worm's damage tint: each hit adds damage ÷ the part's starting hit points, so a sprite
// shows what it has taken. A part whose starting HP is unknown (0) shows none rather than NaN.
float SpacewormDamageTint(float damage, float defaultHP);

}  // namespace Quillon::Weapons
