#pragma once
// The space worm: a creature the player places and then steers with the stick. Its head turns
// towards the stick and crawls forwards, a chain of separately simulated pieces follows it,
// and the bite control chews through planets and whatever is in front of its mouth. Links
// that stretch too far tear, and torn-off tails stay behind as loose hinged chains.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "game/foundation/DamageReceivers.h"
#include "game/foundation/Layers.h"
#include "game/weapons/Weapon.h"

namespace engine {
class Animator;
class AudioSource;
class ParticleSystem;
class Renderer;
}  // namespace engine

namespace Quillon::Weapons {

class SpacewormBody;

class Spaceworm : public Weapon {
 public:
  // Collisions slower than this do not hurt the head.
  static constexpr float kCollisionThreshold = 25.0f;
  // Seconds between two damaging bites.
  static constexpr float kBiteInterval = 0.1f;
  // A link longer than the rest length plus this tears.
  static constexpr float kRestLength = 2.0f;
  static constexpr float kTearStretch = 5.0f;

  // The steering vector (length 0..2): the scene's PilotStick when it shows, else the keys
  // (W/A/S/D or the arrows).
  static glm::vec2 MoveAmount();
  static glm::vec2 KeyboardStick();

  float movement = 0.0f;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SceneObject> bitePoint;
  float HP = 300.0f;
  const engine::Template* destroyEffect = nullptr;
  std::string explodeSound;
  const engine::Template* snakeBodyObj = nullptr;
  const engine::Template* snakeTailObj = nullptr;
  std::vector<engine::Ref<SpacewormBody>> snakeBodyObjs;
  float offset = 5.0f;
  int32_t numOfBodyPieces = 3;
  engine::Ref<engine::SceneObject> bodyAnchor;
  std::string bite;  // looping chewing sound
  engine::Ref<engine::ParticleSystem> particles;
  uint32_t damageColliders = Layers::Mask(Layers::Voxel) | Layers::Mask(Layers::VoxelPiece) |
                             Layers::Mask(Layers::Obstacle) | Layers::Mask(Layers::Ship) |
                             Layers::Mask(Layers::Shield) | Layers::Mask(Layers::PlanetaryShield);
  bool destroyed = false;
  bool bodyObjCreated = false;
  float releaseSound = 0.5f;
  engine::Ref<engine::Renderer> spriteRenderer;
  float defaultHP = 0.0f;
  float damageWait = 0.0f;
  // Accumulated "_Damage" of the head's material.
  float damageTint = 0.0f;
  // The borrowed chewing source, while one is held.
  engine::Ref<engine::AudioSource> chewing;
  // Damaging bites so far (planets and everything else), for reports.
  int bites = 0;
  int planetBites = 0;

  void OnInitialiseWeapon(const RaycastHit& hit) override;
  void OnUseWeapon() override {}
  void OnExitWeapon() override;

  void MoveWorm();
  void RotateWorm();
  void MoveBody();
  static void SetBodyVelocity(SpacewormBody& spacewormBody, glm::vec2 direction, float dist);
  void DetachPieces(int index);
  void BiteAttack();
  void BiteDamage();
  void BodyPartHit(float damage);
  void Destroy();
  // A gate swallowed the head or one of its pieces: the pieces still in the chain crawl into
  // `gate` one after another; the head is hidden while any is still out, and the worm ends
  // once the whole chain is through.
  void EnterGate(engine::SceneObject& gate);
  // Pieces still attached (destroyed ones leave the chain at the next body step).
  int AttachedPieces() const;
  // True while the weapon controller steers this worm.
  bool IsSteered() const;

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  bool exited_ = false;
  void ReleaseChewing();
  void IgnoreOwnCollisions(engine::SceneObject& piece);
};

// The head's receiver for the damage dispatch: a weapon cannot also be a creature body, so
// this sits beside the worm on the head's object and forwards.
class SpacewormHead : public Damage::CreatureBody {
 public:
  void BodyPartHit(glm::vec3, float damage) override;
};

}  // namespace Quillon::Weapons
