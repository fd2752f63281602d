/*
 * Runs one piece of the worm from spawn to death. Dispatched damage and collisions both end in
 * BodyPartHit, which lowers HP, builds up the tint and calls Destroy once HP falls below zero.
 * CrawlInto switches on a chase that FixedUpdate then repeats while the gate exists. OnSpawn has
 * to run before the first hit, because it records the HP that the tint is divided by.
 */
#include "game/weapons/SpacewormBody.h"

#include <algorithm>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/audio/AudioController.h"
#include "game/weapons/Spaceworm.h"
#include "game/weapons/Weapon.h"

namespace Quillon::Weapons {

float SpacewormDamageTint(float damage, float defaultHP) { return defaultHP > 0.0f ? damage / defaultHP : 0.0f; }

std::vector<engine::Ref<SpacewormBody>>& SpacewormBody::Live() {
  static std::vector<engine::Ref<SpacewormBody>> live;
  return live;
}

void SpacewormBody::DestroyAllPieces() {
  std::vector<engine::Ref<SpacewormBody>> copy;
  // Emptying the shared list first means an OnDestroy that runs during the loop erases from that
  // list and cannot invalidate the iterators used here.
  copy.swap(Live());
  for (const engine::Ref<SpacewormBody>& p : copy)
    if (p) engine::Destroy(&p->sceneObject());
}

size_t SpacewormBody::LiveCount() {
  std::erase_if(Live(), [](const engine::Ref<SpacewormBody>& p) { return !p || p->sceneObject().pendingDestroy(); });
  return Live().size();
}

void SpacewormBody::Awake() {
  rb = GetComponent<engine::Rigidbody2D>();
  if (!spriteRenderer) spriteRenderer = GetComponent<engine::Renderer>();
  Live().push_back(this);
}

void SpacewormBody::OnDestroy() {
  const engine::Ref<SpacewormBody> self(this);
  std::erase(Live(), self);
}

void SpacewormBody::CrawlInto(engine::SceneObject& gate) {
  gateToEnter = &gate;
  crawling_ = true;
}

void SpacewormBody::FixedUpdate() {
  if (!crawling_) return;
  engine::SceneObject* gate = gateToEnter.get();
  if (!gate) {
    // The gate was shot away under the crawling chain: the worm cannot finish going through.
    crawling_ = false;
    if (Spaceworm* head = spacewormHead.get()) head->OnExitWeapon();
    return;
  }
  const glm::vec3 d3 = gate->transform().position() - transform().position();
  const glm::vec2 d(d3.x, d3.y);
  // The last argument falls with distance: 20 from 7 units away or more, 8 at 4 units, and zero
  // within 2 units of the gate's position.
  Spaceworm::SetBodyVelocity(*this, d, std::clamp(glm::length(d) - 2.0f, 0.0f, 5.0f) * 4.0f);
}

void SpacewormBody::OnSpawn(Spaceworm& head) {
  spacewormHead = &head;
  gateToEnter.Reset();
  crawling_ = false;
  destroyed = false;
  defaultHP = HP;
}

void SpacewormBody::BodyPartHit(float damage) {
  if (destroyed) return;
  HP -= damage;
  damageTint += SpacewormDamageTint(damage, defaultHP);
  if (spriteRenderer && damage != 0.0f && defaultHP > 0.0f)
    spriteRenderer->material()->SetFloat("_Damage", damageTint);
  // Exactly zero still lives: a fresh piece with 100 HP survives a hit of 100.
  if (HP < 0.0f) Destroy();
}

void SpacewormBody::Destroy() {
  if (destroyed) return;
  destroyed = true;
  const glm::vec3 p = transform().position();
  if (destroyEffect) engine::Instantiate(*destroyEffect, p, transform().rotation());
  if (!explodeSound.empty()) Audio::AudioController::RequestSound3D(explodeSound, p);
  engine::Destroy(&sceneObject());
}

void SpacewormBody::DestroyObject() { engine::Destroy(&sceneObject()); }

void SpacewormBody::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.collider) return;
  // A weapon with data deals its Intensity at whatever speed; anything else counts only the speed
  // above the threshold, so 20 gives 5 damage and 12 gives none.
  const Weapon* w = Weapon::Get(&collision.collider->sceneObject());
  const float damage = w && w->data ? w->data->Intensity
                                    : std::max(glm::length(collision.relativeVelocity) - kCollisionThreshold, 0.0f);
  BodyPartHit(damage);
}

}  // namespace Quillon::Weapons
