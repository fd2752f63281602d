/*
 * Keeps one border in charge and pushes bodies that touch it towards the origin. Awake claims the
 * static instance, gathers the child colliders and provides the service; OnDestroy undoes this.
 * Each trigger contact is filtered by body type and by Pushes before SetForce acts.
 */
#include "game/playarea/Borders.h"

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Shader.h"
#include "game/foundation/Service.h"
#include "game/weapons/Weapon.h"

using Quillon::Utilities::PlayAreaBorder;
using Quillon::Utilities::Service;
using Quillon::Weapons::Weapon;

void Borders::Awake() {
  if (instance && instance.get() != this) {
    engine::Log::Warn("Borders: a second border on '{}' removed; '{}' stays in charge", name(), instance->name());
    // Removes only this component, not its object. OnDestroy then returns early because the
    // instance is another border, leaving the shared state intact.
    engine::Destroy(this);
    return;
  }
  instance = this;
  colliders.clear();
  std::vector<engine::Collider2D*> found;
  sceneObject().GetComponentsInChildren(found, true);
  for (engine::Collider2D* c : found) colliders.emplace_back(c);
  Service<PlayAreaBorder>::Provide(this);
  engine::Shader::SetGlobalFloat(kBorderSizeProperty, totalBorderSize());
}

void Borders::OnDestroy() {
  if (instance.get() != this) return;
  instance.Reset();
  colliders.clear();
  // Static, so it would otherwise carry over to the next border.
  borderSize = 1.0f;
  Service<PlayAreaBorder>::Withdraw(this);
}

void Borders::SetBorderSize(float newValue) {
  // Scenario files come from players: a border of no size would leave nothing to play in.
  if (!std::isfinite(newValue) || newValue <= 0.0f) {
    engine::Log::Warn("Borders: border size {} refused; {} kept", newValue, borderSize);
    return;
  }
  borderSize = newValue;
  engine::Shader::SetGlobalFloat(kBorderSizeProperty, totalBorderSize());
  transform().SetLocalScale(glm::vec3(borderSize));
}

glm::vec2 Borders::BorderForce(glm::vec2 position, float mass) {
  // At (100, 0) a mass of 4 gets a force of -400 along x, but a mass of 50 gets only -100.
  const float k = mass >= kHeavyMass ? 1.0f : mass;
  return -position * k;
}

void Borders::SetForce(engine::Rigidbody2D& rb) { rb.AddForce(BorderForce(rb.position(), rb.mass())); }

bool Borders::Pushes(const engine::SceneObject& object) {
  const Weapon* w = Weapon::Get(&object);
  if (!w) return true;
  // A weapon without data is not pushed.
  return !w->isActive && w->data && w->data->IsImpactedByBorders;
}

bool Borders::IsBorder(const engine::SceneObject& object) const {
  return object.GetComponentInParent<Borders>() != nullptr;
}

void Borders::OnTriggerStay2D(engine::Collider2D& other) {
  engine::Rigidbody2D* rb = other.attachedRigidbody();
  if (!rb || rb->bodyType() != engine::RigidbodyType2D::Dynamic) return;
  if (Pushes(rb->sceneObject())) SetForce(*rb);
}
