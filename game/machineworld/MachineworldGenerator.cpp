/*
 * Runs a machine that drifts towards the world origin and answers damage with a beam. A collision
 * goes through OnCollisionEnter2D to DamageObject, which lowers health, fires, and then ends the
 * object once. FireBeam takes its weapon from the replaceable spawner if one is set, otherwise
 * from a registry shared by all generators. A beam's template must be registered before it is
 * needed, or the shot is counted but nothing appears.
 */
#include "game/machineworld/MachineworldGenerator.h"

#include <algorithm>
#include <map>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/AudioController.h"
#include "game/foundation/Poolable.h"
#include "game/weapons/Weapon.h"

namespace {

// Holds addresses, not copies, so a registered template must outlive its use here. The transparent
// comparator lets a string_view be looked up without building a string.
std::map<std::string, const engine::Template*, std::less<>>& BeamTemplates() {
  static std::map<std::string, const engine::Template*, std::less<>> templates;
  return templates;
}

glm::quat Euler(float x, float y, float z) { return glm::quat(glm::radians(glm::vec3(x, y, z))); }

}  // namespace

void RegisterGeneratorBeam(const engine::Template& weaponTemplate) { BeamTemplates()[weaponTemplate.name] = &weaponTemplate; }

Quillon::Weapons::Weapon* SpawnGeneratorBeam(std::string_view weaponName) {
  auto& templates = BeamTemplates();
  auto it = templates.find(weaponName);
  if (it == templates.end() || !it->second) {
    static bool logged = false;
    if (!logged) engine::Log::Warn("Machine world generator: no beam weapon '{}' is registered", weaponName);
    logged = true;
    return nullptr;
  }
  engine::SceneObject* o = Poolable::TryGetPoolable(*it->second);
  return o ? Quillon::Weapons::Weapon::Get(o) : nullptr;
}

void MachineworldGenerator::Start() {
  if (!rb) rb = GetComponent<engine::Rigidbody2D>();
  if (!collider2d) collider2d = GetComponent<engine::Collider2D>();
}

// The pull is capped at length 2 before scaling: from (30, 40) the target shrinks to (-1.2, -1.6),
// and a 0.02 s frame doubles it to (-2.4, -3.2). At the origin the length is 0, so the division is
// skipped.
glm::vec2 MachineworldGenerator::DriftTarget(glm::vec2 p, float dt) {
  glm::vec2 target = -p;
  const float length = glm::length(target);
  if (length > 2.0f) target *= 2.0f / length;
  return target * (dt * 100.0f);
}

void MachineworldGenerator::Update() {
  // Per frame, as the machine was tuned.
  if (gyros[0]) gyros[0]->transform().SetLocalRotation(gyros[0]->transform().localRotation() * Euler(4.5f, 5.0f, 5.5f));
  if (gyros[1]) gyros[1]->transform().SetLocalRotation(gyros[1]->transform().localRotation() * Euler(-4.5f, 5.0f, -5.5f));
  if (!rb) return;
  const float dt = engine::Time::deltaTime();
  const glm::vec3 p = transform().position();
  const glm::vec2 target = DriftTarget({p.x, p.y}, dt);
  const glm::vec2 v = rb->velocity();
  // Closes a fraction dt of the gap to the target; the clamp stops a frame longer than a second
  // from overshooting it.
  rb->SetVelocity(v + (target - v) * std::clamp(dt, 0.0f, 1.0f));
}

void MachineworldGenerator::DamageObject(float damageAmount) {
  health -= damageAmount;
  // A hit that kills still fires its beam; hits after that do not.
  FireBeam();
  if (health <= 0.0f && alive) {
    alive = false;
    const glm::vec3 p = transform().position();
    if (destroyEffect) engine::Instantiate(*destroyEffect, p, transform().rotation());
    if (!explodeSound.empty()) Quillon::Audio::AudioController::RequestSound3D(explodeSound, p);
    engine::Destroy(&sceneObject());
  }
}

void MachineworldGenerator::FireBeam() {
  if (!alive) return;
  const float now = engine::Time::time();
  if (now - lastBeamTime_ < kBeamInterval) return;
  // Stamped before the spawn, so an attempt that yields no beam also uses up the interval.
  lastBeamTime_ = now;
  ++beamsFired;
  Quillon::Weapons::Weapon* beam = generatorBeamSpawner ? generatorBeamSpawner(beamWeapon) : SpawnGeneratorBeam(beamWeapon);
  if (!beam) return;
  beam->transform().SetPosition(transform().position());
  beam->randomDir = true;
  beam->weaponFaction = -1;
  beam->firedBy = &sceneObject();
  beam->transform().SetParent(&transform(), true);
  beam->Fire();
}

void MachineworldGenerator::OnCollisionEnter2D(const engine::Collision2D& collision) {
  // Contacts reported for another collider than the generator's own do no damage.
  if (!collision.collider || collision.otherCollider != collider2d.get()) return;
  const Quillon::Weapons::Weapon* w = Quillon::Weapons::Weapon::Get(&collision.collider->sceneObject());
  const float damage = w && w->data ? w->data->Intensity : glm::length(collision.relativeVelocity);
  if (health > 0.0f) DamageObject(damage);
}
