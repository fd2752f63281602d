/*
 * Applies a pull to each body inside the trigger and, near the centre, sends a hit through the
 * collision dispatch. If the dispatch does not take it, a weapon is ended instead.
 */
#include "game/playarea/BlackHoleSystem.h"

#include <cmath>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/voxel/CollisionController.h"
#include "game/weapons/Weapon.h"

void BlackHoleSystem::Awake() {
  // The negated test also catches NaN; the size is a divisor in PullForce and must stay positive.
  if (!(std::isfinite(blackHoleSize) && blackHoleSize > 0.0f)) {
    engine::Log::Warn("BlackHoleSystem: size {} refused; 150 used", blackHoleSize);
    blackHoleSize = 150.0f;
  }
  if (auto* trigger = GetComponent<engine::CircleCollider2D>()) {
    trigger->SetIsTrigger(true);
    trigger->SetRadius(blackHoleSize);
  }
}

glm::vec2 BlackHoleSystem::PullForce(glm::vec2 p, float frameTime) const {
  const glm::vec2 c(transform().position());
  const glm::vec2 d = c - p;
  const float a = std::sqrt(d.x * d.x + d.y * d.y);
  // The offset is not normalised, so distance scales the force too: 75 units out with size 150,
  // the linear curve and a 0.02 s frame give 0.02 * 0.5 * 75 * 200 = 150.
  return frameTime * pullIntensity.Evaluate(1.0f - a / blackHoleSize) * d * kPullScale;
}

// Falls linearly: at 19 units, half the radius, the strength is 500.
float BlackHoleSystem::WreckStrength(float a) { return a < kWreckRadius ? (1.0f - a / kWreckRadius) * kWreckStrength : 0.0f; }

void BlackHoleSystem::OnTriggerStay2D(engine::Collider2D& other) {
  engine::Rigidbody2D* rb = other.attachedRigidbody();
  if (!rb) return;
  const glm::vec2 p = rb->position();
  rb->AddForce(PullForce(p, engine::Time::deltaTime()));
  const glm::vec2 d = glm::vec2(transform().position()) - p;
  const float a = std::sqrt(d.x * d.x + d.y * d.y);
  if (!(a < kWreckRadius)) return;
  engine::SceneObject& hit = other.sceneObject();
  CollisionController* dispatch = CollisionController::instance();
  const bool took = dispatch && dispatch->CheckCollisionObject(hit, hit.transform().position(), WreckStrength(a));
  if (took) {
    ++wrecked_;
    return;
  }
  if (Quillon::Weapons::Weapon* w = Quillon::Weapons::Weapon::Get(&hit)) w->OnExitWeapon();
}
