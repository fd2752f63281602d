/*
 * Answers the weapons' questions about the scene by passing them on to physics, voxel chunks, the
 * damage dispatch and the sound controller. Each call looks up the component or controller it
 * needs at that moment, so little is stored here beyond the query buffer. A missing one gives a
 * neutral answer, such as zero, false or no action, which spares the callers their own checks.
 */
#include "game/weapons/SceneWeaponWorld.h"

#include <algorithm>

#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/settings/AudioController.h"
#include "game/voxel/CollisionController.h"
#include "game/voxel/VoxelObject.h"

namespace Quillon::Weapons {

namespace {
// Looks on the object itself only: a collider on a child without its own rigidbody counts as
// having no body.
engine::Rigidbody2D* BodyOf(const engine::SceneObject& o) {
  if (auto* rb = o.GetComponent<engine::Rigidbody2D>()) return rb;
  return nullptr;
}
// True when `o` is `root` or lies under it.
bool Within(const engine::SceneObject& o, const engine::SceneObject* root) {
  if (!root) return false;
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (&t->sceneObject() == root) return true;
  return false;
}
}  // namespace

SceneWeaponWorld& SceneWeaponWorld::InstallForScene() {
  static SceneWeaponWorld world;
  // Planet chunks and the pieces broken off them, as the collision dispatch defines them.
  world.voxelMask = CollisionController::instance() ? CollisionController::instance()->voxels : (1u << 3) | (1u << 11);
  Install(&world);
  return world;
}

engine::SceneObject* SceneWeaponWorld::Raycast(glm::vec2 origin, glm::vec2 direction, uint32_t layerMask) {
  const engine::RaycastHit2D hit =
      engine::Physics2D::Raycast(origin, direction, engine::Physics2D::Infinity, static_cast<int>(layerMask));
  return hit ? hit.sceneObject() : nullptr;
}

int SceneWeaponWorld::OverlapCircle(glm::vec2 centre, float radius, uint32_t layerMask,
                                    std::span<engine::SceneObject*> out, const engine::SceneObject* ignore) {
  // Ask for one more than needed when one of them may be the caller itself.
  const size_t want = std::min(colliders_.size(), out.size() + (ignore ? 1 : 0));
  const int n = engine::Physics2D::OverlapCircle(centre, radius, std::span(colliders_.data(), want),
                                                 static_cast<int>(layerMask));
  int written = 0;
  for (int i = 0; i < n && written < static_cast<int>(out.size()); ++i) {
    engine::Collider2D* c = colliders_[static_cast<size_t>(i)];
    // Colliders on children of the ignored object are left out as well. An object with two
    // colliders in the circle can be written twice.
    if (!c || Within(c->sceneObject(), ignore)) continue;
    out[static_cast<size_t>(written++)] = &c->sceneObject();
  }
  return written;
}

bool SceneWeaponWorld::HasBody(const engine::SceneObject& o) { return BodyOf(o) != nullptr; }
float SceneWeaponWorld::Mass(const engine::SceneObject& o) {
  auto* rb = BodyOf(o);
  return rb ? rb->mass() : 0.0f;
}
glm::vec2 SceneWeaponWorld::Velocity(const engine::SceneObject& o) {
  auto* rb = BodyOf(o);
  return rb ? rb->velocity() : glm::vec2(0.0f);
}
void SceneWeaponWorld::SetVelocity(engine::SceneObject& o, glm::vec2 v) {
  if (auto* rb = BodyOf(o)) rb->SetVelocity(v);
}
// An object without a body falls back to its transform position, so callers still get a usable
// point.
glm::vec2 SceneWeaponWorld::WorldCentreOfMass(const engine::SceneObject& o) {
  auto* rb = BodyOf(o);
  return rb ? rb->worldCentreOfMass() : glm::vec2(o.transform().position());
}
void SceneWeaponWorld::AddForce(engine::SceneObject& o, glm::vec2 force) {
  if (auto* rb = BodyOf(o)) rb->AddForce(force);
}

bool SceneWeaponWorld::IsVoxelChunk(const engine::SceneObject& o) { return o.GetComponent<VoxelObject>() != nullptr; }

float SceneWeaponWorld::GetDensity(engine::SceneObject& chunk, glm::vec3 position, float range) {
  auto* v = chunk.GetComponent<VoxelObject>();
  return v ? v->GetDensity(position, range) : 0.0f;
}

void SceneWeaponWorld::ObjectImpact(engine::SceneObject& chunk, glm::vec3 position, float range, float intensity,
                                    bool spawnImpact) {
  if (auto* v = chunk.GetComponent<VoxelObject>()) v->ObjectImpact(position, range, intensity, spawnImpact);
}

// False can also mean that no collision controller is present, not just that the dispatch said no.
bool SceneWeaponWorld::CheckCollisionObject(engine::SceneObject& object, glm::vec3 point, float damage) {
  CollisionController* c = CollisionController::instance();
  return c && c->CheckCollisionObject(object, point, damage);
}

void SceneWeaponWorld::PlaySound3D(std::string_view clip, glm::vec3 position, float volume) {
  if (Audio::AudioController::instanceExists()) Audio::AudioController::instance()->PlaySound3D(clip, position, volume);
}

}  // namespace Quillon::Weapons
