/*
 * Keeps a shield that is up or down purely by whether shieldHP is above zero. While it is up,
 * collisions reach AddImpact, which lights nearby vertices and spends hit points. Once they are
 * gone, Update makes the collider a trigger, counts waitToReset down, lets ShieldActivate strike
 * whatever overlaps, and then restores the solid collider and the points. Awake prepares the mesh
 * copy that the glow is written to, and Start records the full hit points that a refill returns
 * to.
 */
#include "game/machineworld/MachineworldShield.h"

#include <algorithm>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioController.h"
#include "game/foundation/GridObstacle.h"
#include "game/foundation/Layers.h"
#include "game/foundation/Ratio.h"
#include "game/voxel/CollisionController.h"
#include "game/voxel/VoxelObject.h"
#include "game/weapons/Weapon.h"

using Quillon::Utilities::Ratio;

void MachineworldShield::Awake() {
  if (!shieldCollider) shieldCollider = GetComponent<engine::Collider2D>();
  if (!meshFilter) meshFilter = GetComponent<engine::MeshFilter>();
  if (!renderer) renderer = GetComponent<engine::MeshRenderer>();
  if (!gridObstacle) gridObstacle = GetComponent<Quillon::Utilities::GridObstacle>();
  // Each shield glows on its own copy of the mesh.
  if (engine::MeshFilter* f = meshFilter.get(); f && f->sharedMesh()) {
    const engine::Mesh& shared = *f->sharedMesh();
    vertices = shared.vertices();
    vertColours = shared.colours();
    // Pads missing colours with opaque black so both arrays have the same length; AddImpact uses
    // one index for both.
    vertColours.resize(vertices.size(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    mesh_ = engine::Mesh::Create();
    mesh_->SetVertices(vertices);
    mesh_->SetUVs(shared.uv());
    mesh_->SetColours(vertColours);
    mesh_->SetTriangles(shared.triangles());
    mesh_->MarkDynamic();
    f->SetMesh(mesh_);
  }
  // Until the first frame the maximum is unknown: the colour is taken at the zero-safe ratio.
  SetShieldColour(Ratio(shieldHP, maxHPShield));
}

void MachineworldShield::Start() {
  // Taken here rather than in Awake, so hit points set between the two still count as the full
  // amount.
  maxHPShield = shieldHP;
  SetShieldColour(Ratio(shieldHP, maxHPShield));
}

void MachineworldShield::SetShieldColour(float t) {
  colour = shieldColour.Evaluate(t);
  if (renderer) renderer->material()->SetColour("_ShieldColour", colour);
}

void MachineworldShield::SetActivation(float value) {
  activation = value;
  if (renderer) renderer->material()->SetFloat("_Activation", value);
}

// The intensity serves twice: as the glow's radius in the shield's local space and as the hit
// points taken.
void MachineworldShield::AddImpact(glm::vec2 impactPos, float intensity) {
  const glm::vec3 local = transform().InverseTransformPoint(glm::vec3(impactPos, 0.0f));
  const float now = engine::Time::time();
  if (intensity > 0.0f) {
    bool lit = false;
    for (size_t i = 0; i < vertices.size(); ++i) {
      const float a = glm::length(glm::vec2(vertices[i]) - glm::vec2(local));
      if (!(a < intensity)) continue;
      // A value that grows with time lets the shader fade each glow from the moment of its hit.
      const float glow = now / 3.0f + impactCurve.Evaluate(1.0f - a / intensity);
      // Taking the maximum keeps a weaker overlapping hit from dimming a brighter glow.
      vertColours[i].r = std::max(vertColours[i].r, glow);
      lit = true;
    }
    if (lit && mesh_) mesh_->SetColours(vertColours);
  }
  // Read before the subtraction, so the down sound plays only on the hit that spends the last
  // points, not on later ones.
  const bool wasUp = isUp();
  shieldHP -= intensity;
  if (shieldHP <= 0.0f) {
    ScanNodes();
    if (wasUp && !downSound.empty()) Quillon::Audio::AudioController::RequestSound3D(downSound, transform().position());
  }
  SetShieldColour(Ratio(shieldHP, maxHPShield));
}

void MachineworldShield::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!isUp() || !collision.collider) return;
  const Quillon::Weapons::Weapon* w = Quillon::Weapons::Weapon::Get(&collision.collider->sceneObject());
  const float strength = w && w->data ? w->data->Intensity : glm::length(collision.relativeVelocity);
  const glm::vec2 at = collision.contactCount() > 0 ? collision.GetContact(0).point
                                                    : glm::vec2(collision.collider->transform().position());
  AddImpact(at, strength);
}

void MachineworldShield::Update() {
  const float dt = engine::Time::deltaTime();
  if (isUp()) {
    // Activation moves by one per second, so the fade takes up to a second each way: down to 0
    // while the shield is up, up to 1 while it is spent.
    if (activation > 0.0f) SetActivation(std::max(activation - dt, 0.0f));
    return;
  }
  if (activation < 1.0f) SetActivation(std::min(activation + dt, 1.0f));
  if (shieldCollider && !shieldCollider->isTrigger()) shieldCollider->SetIsTrigger(true);
  waitToReset -= dt;
  if (waitToReset > 0.0f) return;
  // The blast runs while the collider is still a trigger and shieldHP is still spent, so isUp()
  // stays false and collisions are ignored until it is over.
  ShieldActivate();
  if (shieldCollider) shieldCollider->SetIsTrigger(false);
  waitToReset = kResetSeconds;
  shieldHP = maxHPShield;
  SetShieldColour(1.0f);
  if (activateParticles) activateParticles->Play();
}

void MachineworldShield::ShieldActivate() {
  ++switchOns;
  if (!activateSound.empty()) Quillon::Audio::AudioController::RequestSound3D(activateSound, transform().position());
  engine::Collider2D* own = shieldCollider.get();
  if (!own) return;
  const int n = engine::Physics2D::OverlapCollider(*own, colliders_);
  for (int i = 0; i < n; ++i) {
    engine::Collider2D* c = colliders_[static_cast<size_t>(i)];
    // Held as references because one hit may destroy an object later in the list; the second loop
    // then finds it empty and skips it.
    blasted_[static_cast<size_t>(i)] = c ? &c->sceneObject() : nullptr;
  }
  for (int i = 0; i < n; ++i) {
    engine::SceneObject* o = blasted_[static_cast<size_t>(i)].get();
    blasted_[static_cast<size_t>(i)].Reset();
    if (!o || o->pendingDestroy()) continue;
    if (o->layer() == Layers::Voxel || o->layer() == Layers::VoxelPiece) {
      // The cut spans 80 - 6 to 80 + 6, a band from 74 to 86 units. An object on these layers
      // without a VoxelObject is left alone, not passed to the dispatch.
      if (auto* chunk = o->GetComponent<VoxelObject>()) chunk->ShieldActivateChop(transform(), kChopRadius, kChopHalfWidth);
    } else if (CollisionController* cc = CollisionController::instance()) {
      cc->CheckCollisionObject(*o, transform().position(), kBlastStrength);
    }
  }
  // Scanned after the blast, once the overlapping objects have been struck.
  ScanNodes();
}

void MachineworldShield::FixedUpdate() {
  if (scanSurroundingNodes) ScanNodes();
}

void MachineworldShield::ScanNodes() {
  if (gridObstacle) gridObstacle->ScanNodes();
}
