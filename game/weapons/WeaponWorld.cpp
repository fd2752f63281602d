/*
 * Answers the weapons' questions about the world by forwarding them to Physics2D, to an object's
 * Rigidbody2D or VoxelObject, and to the PlayAreaBorder service. Components and the border are
 * looked up anew on each call; where one is missing, a query gives a neutral value and a command
 * does nothing, so callers may pass objects of any kind. Callers reach the methods through Get,
 * which prefers a world set with Install, and that world can override them because they are
 * virtual.
 */
#include "game/weapons/WeaponWorld.h"

#include <algorithm>
#include <vector>

#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/foundation/PhysicsPool.h"
#include "game/foundation/PlayAreaBorder.h"
#include "game/foundation/Service.h"
#include "game/voxel/VoxelObject.h"

namespace Quillon::Weapons {

namespace {
// Not owned. An installed world must be taken out with Install(nullptr) before it is destroyed, or
// Get would hand out a dangling reference.
WeaponWorld* g_installed = nullptr;

// True when `o` is `root` or lies under it.
bool Within(const engine::SceneObject& o, const engine::SceneObject* root) {
  if (!root) return false;
  // Climbs from `o` towards the top of the hierarchy, so `o` itself counts and the cost depends on
  // its depth, not on how many children `root` has.
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (&t->sceneObject() == root) return true;
  return false;
}
}  // namespace

WeaponWorld& WeaponWorld::Get() {
  // Stateless over the engine's physics, so one serves every scene.
  static WeaponWorld scene;
  // Decided on every call, so a swap shows at the next Get, while a reference kept from before
  // still means the old world. The layer masks are members: values set on one world are not seen
  // by the other.
  return g_installed ? *g_installed : scene;
}

void WeaponWorld::Install(WeaponWorld* world) { g_installed = world; }

engine::SceneObject* WeaponWorld::Raycast(glm::vec2 origin, glm::vec2 direction, uint32_t layerMask) {
  const engine::RaycastHit2D hit =
      engine::Physics2D::Raycast(origin, direction, engine::Physics2D::Infinity, static_cast<int>(layerMask));
  return hit ? hit.sceneObject() : nullptr;
}

int WeaponWorld::OverlapCircle(glm::vec2 centre, float radius, uint32_t layerMask, std::span<engine::Collider2D*> out,
                               const engine::SceneObject* ignore) {
  // With nothing to leave out, the query can write straight into `out`.
  if (!ignore) return engine::Physics2D::OverlapCircle(centre, radius, out, static_cast<int>(layerMask));
  // Ask for one more than needed when one of them may be the caller itself, then drop it.
  // `out` may be this same buffer: entries are only ever moved towards the front.
  auto& scratch = Utilities::PhysicsPool::colliders2D;
  // For an `out` of 16 entries this asks for 17; the min keeps the span inside the scratch buffer
  // when `out` is already as long. The query overwrites the shared buffer, so results a caller
  // still holds there are lost even if it passes its own `out`.
  const size_t want = std::min(scratch.size(), out.size() + 1);
  const int n = engine::Physics2D::OverlapCircle(centre, radius, std::span(scratch.data(), want),
                                                 static_cast<int>(layerMask));
  int written = 0;
  // `written` never runs ahead of `i`, so when `out` starts where the scratch buffer does, no
  // entry is overwritten before it has been read. The second condition is needed because `n` can
  // be one more than `out` holds when nothing is dropped.
  for (int i = 0; i < n && written < static_cast<int>(out.size()); ++i) {
    engine::Collider2D* c = scratch[static_cast<size_t>(i)];
    if (!c || Within(c->sceneObject(), ignore)) continue;
    out[static_cast<size_t>(written++)] = c;
  }
  return written;
}

engine::SceneObject* WeaponWorld::RaycastPoint(glm::vec2 origin, glm::vec2 direction, float distance,
                                              uint32_t layerMask, glm::vec2& point) {
  const engine::RaycastHit2D hit = engine::Physics2D::Raycast(origin, direction, distance, static_cast<int>(layerMask));
  if (!hit) return nullptr;
  point = hit.point;
  return hit.sceneObject();
}

bool WeaponWorld::HasBody(const engine::SceneObject& o) { return o.GetComponent<engine::Rigidbody2D>() != nullptr; }
float WeaponWorld::Mass(const engine::SceneObject& o) {
  auto* rb = o.GetComponent<engine::Rigidbody2D>();
  // Zero also stands for "no body", so code that divides by the mass should ask HasBody first.
  return rb ? rb->mass() : 0.0f;
}
glm::vec2 WeaponWorld::Velocity(const engine::SceneObject& o) {
  auto* rb = o.GetComponent<engine::Rigidbody2D>();
  return rb ? rb->velocity() : glm::vec2(0.0f);
}
void WeaponWorld::SetVelocity(engine::SceneObject& o, glm::vec2 v) {
  if (auto* rb = o.GetComponent<engine::Rigidbody2D>()) rb->SetVelocity(v);
}
glm::vec2 WeaponWorld::WorldCentreOfMass(const engine::SceneObject& o) {
  auto* rb = o.GetComponent<engine::Rigidbody2D>();
  // Without a body the object's own position stands in, with z dropped.
  return rb ? rb->worldCentreOfMass() : glm::vec2(o.transform().position());
}
void WeaponWorld::AddForce(engine::SceneObject& o, glm::vec2 force) {
  if (auto* rb = o.GetComponent<engine::Rigidbody2D>()) rb->AddForce(force);
}

void WeaponWorld::IgnoreBorderCollisions(engine::SceneObject& a) {
  using Utilities::PlayAreaBorder;
  const PlayAreaBorder* border = Utilities::Service<PlayAreaBorder>::Get();
  if (!border) return;
  std::vector<engine::Collider2D*> own;
  // Gathered once, then paired with each border collider: 3 own and 4 border colliders make 12
  // calls. Colliders added to the object later are not covered until this is called again.
  a.GetComponentsInChildren(own, true);
  // The list holds Refs, which can be empty, hence the test before dereferencing.
  for (const engine::Ref<engine::Collider2D>& b : border->BorderColliders())
    if (b)
      for (engine::Collider2D* c : own) engine::Physics2D::IgnoreCollision(*c, *b);
}

bool WeaponWorld::IsBorder(const engine::SceneObject& o) {
  const Utilities::PlayAreaBorder* border = Utilities::Service<Utilities::PlayAreaBorder>::Get();
  return border && border->IsBorder(o);
}

bool WeaponWorld::HasBorder() { return Utilities::Service<Utilities::PlayAreaBorder>::Get() != nullptr; }

float WeaponWorld::BorderScale() {
  const Utilities::PlayAreaBorder* border = Utilities::Service<Utilities::PlayAreaBorder>::Get();
  return border ? border->BorderScale() : 1.0f;
}

void WeaponWorld::SetSimulated(engine::SceneObject& o, bool simulated) {
  if (auto* rb = o.GetComponent<engine::Rigidbody2D>()) rb->SetSimulated(simulated);
}

float WeaponWorld::AngularVelocity(const engine::SceneObject& o) {
  auto* rb = o.GetComponent<engine::Rigidbody2D>();
  return rb ? rb->angularVelocity() : 0.0f;
}
void WeaponWorld::SetAngularVelocity(engine::SceneObject& o, float w) {
  if (auto* rb = o.GetComponent<engine::Rigidbody2D>()) rb->SetAngularVelocity(w);
}

// The component decides, not the layer: CheckRaycastVoxelTest relies on this to turn down a hit
// that matched the mask but has no voxels.
bool WeaponWorld::IsVoxelChunk(const engine::SceneObject& o) { return o.GetComponent<VoxelObject>() != nullptr; }

float WeaponWorld::GetDensity(engine::SceneObject& chunk, glm::vec3 position, float range) {
  auto* v = chunk.GetComponent<VoxelObject>();
  // Zero is below the 0.5 threshold of InVoxelVolumeTest, strict or not, so an object without
  // voxels never counts as solid there.
  return v ? v->GetDensity(position, range) : 0.0f;
}

void WeaponWorld::ObjectImpact(engine::SceneObject& chunk, glm::vec3 position, float range, float intensity,
                               bool spawnImpact) {
  if (auto* v = chunk.GetComponent<VoxelObject>()) v->ObjectImpact(position, range, intensity, spawnImpact);
}

}  // namespace Quillon::Weapons

namespace Quillon::Weapons {

void WeaponWorld::ObjectImpactTexture(engine::SceneObject& chunk, glm::vec3 position, float range, float minRange,
                                      const VoxelImage& texture) {
  // `minRange` goes in the position where the plain impact passes its intensity. Both are floats,
  // so a mix-up would compile without complaint.
  if (auto* v = chunk.GetComponent<VoxelObject>()) v->ObjectImpact(position, range, minRange, false, &texture);
}

}  // namespace Quillon::Weapons
