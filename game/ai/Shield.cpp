/*
 * Keeps a shield's strength, the glow on its mesh and the state of its collider. Damage arrives
 * through ImpactShield, called by the ship or by the shield's own contacts; it takes off points,
 * writes glow times into the vertex colours and restarts the recharge wait. Update does the rest:
 * it runs down that wait, brings an empty shield back, recharges it, and switches the collider off
 * once the points are gone. InitialiseShield must run each time the ship is refitted, as strength,
 * outline, colour and mesh depend on the ship's data.
 */
#include "game/ai/Shield.h"

#include <algorithm>

#include "engine/physics/Collision2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/ai/ShipData.h"
#include "game/foundation/Layers.h"
#include "game/weapons/Weapon.h"

namespace {
// Both halves of the id go into the key, so ids that differ only in generation stay apart:
// generation 2, index 5 gives 0x200000005.
uint64_t KeyOf(const engine::SceneObject& o) {
  const engine::ObjectId id = o.id();
  return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}
}  // namespace

std::unordered_map<uint64_t, engine::Ref<Shield>>& Shield::Registry() {
  static std::unordered_map<uint64_t, engine::Ref<Shield>> registry;
  return registry;
}

// Finds only a shield sitting on exactly this object, not on its parent or children; null in, null
// out.
Shield* Shield::Get(const engine::SceneObject* object) {
  if (!object) return nullptr;
  auto& reg = Registry();
  auto it = reg.find(KeyOf(*object));
  return it == reg.end() ? nullptr : it->second.get();
}

void Shield::Awake() {
  defaultLayer = sceneObject().layer();
  waitToCharge = shieldDefaultChargeWait;
  if (!meshFilter) meshFilter = GetComponent<engine::MeshFilter>();
  if (!meshRenderer) meshRenderer = GetComponent<engine::MeshRenderer>();
  ReadMesh();
  _shieldEnabled = true;
  maxHP = shieldHP;
  Registry()[KeyOf(sceneObject())] = this;
  registered_ = true;
}

// Erases the entry only if it still points to this shield, so another one registered under the
// same key survives.
void Shield::OnDestroy() {
  if (!registered_) return;
  auto& reg = Registry();
  auto it = reg.find(KeyOf(sceneObject()));
  if (it != reg.end() && it->second.get() == this) reg.erase(it);
  registered_ = false;
}

void Shield::ReadMesh() {
  engine::MeshFilter* filter = meshFilter.get();
  if (!filter || !filter->mesh) {
    points.clear();
    colours.clear();
    return;
  }
  // Hits write this shield's colours, so it draws its own copy of a mesh other ships share.
  if (filter->mesh != ownMesh_) {
    // From here on the filter holds the copy, so the shared mesh's address is kept for
    // SetShieldMesh to recognise a mesh already in use.
    sourceMesh_ = filter->mesh.get();
    if (!ownMesh_) ownMesh_ = engine::Mesh::Create();
    ownMesh_->SetVertices(filter->mesh->vertices());
    ownMesh_->SetTriangles(filter->mesh->triangles());
    ownMesh_->SetColours(filter->mesh->colours());
    filter->mesh = ownMesh_;
  }
  points = ownMesh_->vertices();
  colours = ownMesh_->colours();
  // ApplyHit indexes colours by vertex, so a mesh with too few is padded; red 0 means unlit.
  colours.resize(points.size(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

void Shield::InitialiseShield(const Quillon::AI::ShipData& data) {
  if (engine::MeshRenderer* r = meshRenderer.get()) r->material()->SetColour(kShieldColour, data.shieldColour);
  maxHP = shieldHP = data.maxShield;
  if (!collider) collider = GetComponent<engine::PolygonCollider2D>();
  if (engine::PolygonCollider2D* c = collider.get()) c->SetPoints(data.shieldPoints);
  // Must come before the loop below: a changed mesh reloads `colours` from its source.
  SetShieldMesh(data);
  // A ship back from its pool may have died with its shield down: it starts up and unlit, or
  // the next return would drop a full shield to a quarter.
  for (glm::vec4& c : colours) c.r = 0.0f;
  if (ownMesh_) ownMesh_->SetColours(colours);
  impact = 0.0f;
  waitToCharge = shieldDefaultChargeWait;
  if (maxHP > 0.0f) {
    _shieldEnabled = true;
    SetColliderEnabled(shieldActive);
  }
}

void Shield::SetShieldMesh(const Quillon::AI::ShipData& data) {
  engine::MeshFilter* filter = meshFilter.get();
  if (!filter || !data.shieldMesh || sourceMesh_ == data.shieldMesh.get()) return;
  filter->mesh = data.shieldMesh;
  ReadMesh();
}

void Shield::ImpactShield(glm::vec3 impactPoint, float force) {
  waitToCharge = shieldDefaultChargeWait;
  if (shieldHP <= 0.0f) return;
  ApplyHit(impactPoint, force);
  if (onShieldHitE.HasListeners()) onShieldHitE.Raise(*this);
}

// A vertex at distance d glows for force / 10 seconds times the curve's value at 1 - 2d / force.
// With force 4 and d = 1 the curve is read at 0.5; if it returns 0.5, the glow lasts 0.2 s.
void Shield::ApplyHit(glm::vec3 impactPoint, float force) {
  // What a hit has beyond the points left is lost, not owed: the bars and the report read zero.
  shieldHP = std::max(shieldHP - force, 0.0f);
  impact = std::max(impact, force);
  // The glow's reach is force / 2: without a positive force there is nothing to light, and the
  // weight below would divide by it.
  if (!(force > 0.0f) || points.empty()) return;
  const float now = engine::Time::time();
  const glm::vec3 p = transform().InverseTransformPoint(impactPoint);
  for (size_t i = 0; i < points.size(); ++i) {
    const float d = glm::length(points[i] - p);
    const float w = impactCurve.Evaluate(1.0f - 2.0f * d / force);
    float& until = colours[i].r;
    // A vertex still glowing is extended from its own end time, a dark one starts from now; the
    // cap then keeps rapid hits from piling up glow.
    until = until > now ? until + force / 10.0f * w : now + force / 10.0f * w;
    until = std::min(until, now + kMaxGlowAhead);
  }
  if (ownMesh_) ownMesh_->SetColours(colours);
}

// The wait runs down only while the shield is active. Once it is over, a shield with maxHP 40
// comes back at 10 and charges by chargeSpeed points a second up to 40.
void Shield::Update() {
  const float dt = engine::Time::deltaTime();
  if (waitToCharge > 0.0f) {
    if (shieldActive) waitToCharge -= dt;
  } else {
    // A shield with no strength stays down: coming back at a quarter of nothing would switch
    // its collider on and off every frame.
    if (!_shieldEnabled && maxHP > 0.0f) {
      shieldHP = maxHP * kReturnFraction;
      _shieldEnabled = true;
      SetColliderEnabled(true);
    }
    if (shieldActive && _shieldEnabled) shieldHP = std::min(shieldHP + chargeSpeed * dt, maxHP);
  }
  engine::MeshRenderer* r = meshRenderer.get();
  float a = activation();
  // Emptying is noticed here rather than in ApplyHit, so the collider goes off at the next Update.
  // The activation moves by dt, taking a second for a full fade.
  if (shieldHP <= 0.0f) {
    if (_shieldEnabled) {
      SetColliderEnabled(false);
      _shieldEnabled = false;
    }
    a = std::max(a - dt, 0.0f);
  } else {
    a = std::min(a + dt, 1.0f);
  }
  if (r) r->material()->SetFloat(kActivation, a);
}

float Shield::activation() const {
  engine::MeshRenderer* r = meshRenderer.get();
  return r ? r->material()->GetFloat(kActivation) : 0.0f;
}

void Shield::SetColliderEnabled(bool on) {
  if (engine::PolygonCollider2D* c = collider.get()) c->SetEnabled(on);
}

// Switching off drops the points and sets a full wait; switching on again restores no points by
// itself.
void Shield::SetShieldState(bool state) {
  SetColliderEnabled(state);
  shieldActive = state;
  if (!state) {
    shieldHP = 0.0f;
    waitToCharge = shieldDefaultChargeWait;
  }
}

void Shield::HideFromRaycast() { sceneObject().SetLayer(Layers::IgnoreRaycast); }
void Shield::ShowToRaycast() { sceneObject().SetLayer(defaultLayer); }

engine::SceneObject* Shield::shieldedShip() {
  engine::Transform* parent = transform().parent();
  return parent ? &parent->sceneObject() : nullptr;
}

// A weapon hits with its data's Intensity, anything else with half the closing speed: 6 units a
// second gives 3. The force counts once for each contact point, so two points cost 6.
void Shield::ContactHits(const engine::Collision2D& collision) {
  if (!collision.collider) return;
  float force = 0.5f * glm::length(collision.relativeVelocity);
  if (const Quillon::Weapons::Weapon* w = Quillon::Weapons::Weapon::Get(&collision.collider->sceneObject()))
    force = w->data ? w->data->Intensity : Quillon::Weapons::WeaponData{}.Intensity;
  for (const engine::ContactPoint2D& c : collision.contacts) ImpactShield(glm::vec3(c.point, 0.0f), force);
}

void Shield::OnCollisionEnter2D(const engine::Collision2D& collision) { ContactHits(collision); }
void Shield::OnCollisionStay2D(const engine::Collision2D& collision) { ContactHits(collision); }
